# The scene's MEL commands (file, createNode, setAttr, polyCube, ...),
# compiled into each version's OpenMaya. Paths are relative to host/.
set(HOST_SCENE_COMMAND_SOURCES
  src/scene_commands/attribute_commands.cpp
  src/scene_commands/command_support.cpp
  src/scene_commands/creation_commands.cpp
  src/scene_commands/node_commands.cpp
  src/scene_commands/query_commands.cpp
  src/scene_commands/scene_commands.cpp
  src/scene_commands/transform_commands.cpp
)
