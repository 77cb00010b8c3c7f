# morlak: the capture command, filling mesh cache frames from the scene.
list(APPEND MESHCACHE_COMMAND_SOURCES morlak_cmd.cpp shape_choice.cpp capture_record.cpp)
list(APPEND MESHCACHE_COMMAND_LIBS meshcache::capi meshcache_hostframe_api${MAYA_API_VERSION})
