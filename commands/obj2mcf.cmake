# obj2mcf: the command glue around the host-free OBJ reader.
list(APPEND MESHCACHE_COMMAND_SOURCES obj2mcf_cmd.cpp)
list(APPEND MESHCACHE_COMMAND_LIBS meshcache::capi)
