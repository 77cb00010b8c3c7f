# The scene model of the stand-in host (nodes, names, the DAG, geometry, the
# dependency graph), compiled into each version's OpenMaya. Paths are
# relative to host/.
set(HOST_SCENE_SOURCES
  src/scene/attribute.cpp
  src/scene/builtin_types.cpp
  src/scene/depend_graph.cpp
  src/scene/depend_node.cpp
  src/scene/mesh_geometry.cpp
  src/scene/mesh_primitives.cpp
  src/scene/name_index.cpp
  src/scene/naming.cpp
  src/scene/node_types.cpp
  src/scene/nurbs.cpp
  src/scene/plug_access.cpp
  src/scene/plugin_abi.cpp
  src/scene/scene.cpp
  src/scene/shape_access.cpp
  src/scene/transform_math.cpp
)
