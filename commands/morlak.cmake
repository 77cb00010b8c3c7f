# morlak: the capture command, filling mesh cache frames from the scene.
list(APPEND MESHCACHE_COMMAND_SOURCES morlak_cmd.cpp capture_record.cpp)
list(APPEND MESHCACHE_COMMAND_LIBS meshcache::cache meshcache_hostframe_api${MAYA_API_VERSION})
