# morlak: the capture command, filling mesh cache frames from the scene.
list(APPEND MESHCACHE_COMMAND_SOURCES morlak_cmd.cpp)
list(APPEND MESHCACHE_COMMAND_LIBS meshcache::cache)

# The stand-in host stores its array elements contiguously and its MPoint is
# four packed doubles, so frames are written straight from the host's arrays.
# A real SDK promises neither: there each section goes through a scratch block.
if(NOT MAYA_LOCATION)
  set_property(SOURCE morlak_cmd.cpp APPEND PROPERTY COMPILE_DEFINITIONS MESHCACHE_HOST_ARRAYS_CONTIGUOUS=1)
endif()
