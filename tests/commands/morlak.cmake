# morlak through the headless host, with meshCacheNode registered beside it
# for the capture-then-playback test.
meshcache_add_test(NAME morlak_tests_api${MAYA_API_VERSION}
  SOURCES
    morlak_scene.cpp
    morlak_naming_test.cpp
    morlak_frame_test.cpp
    morlak_failure_test.cpp
    morlak_playback_test.cpp
  LIBS
    meshcache_commands_api${MAYA_API_VERSION}
    meshcache_node_api${MAYA_API_VERSION}
    meshcache_host_test_support_api${MAYA_API_VERSION}
    meshcache::cache
  OUTPUT_DIR "${MESHCACHE_API_DIR}/bin")
# The workspace query clashing with a user's top-level variable needs a
# session in which no capture ran before.
add_test(NAME morlak_fresh_session_api${MAYA_API_VERSION}
  COMMAND morlak_tests_api${MAYA_API_VERSION} --gtest_filter=MorlakFailure.QueryClashingWithTheUsersVariableFailsTheCommand)
set_tests_properties(morlak_fresh_session_api${MAYA_API_VERSION} PROPERTIES
  ENVIRONMENT MESHCACHE_FRESH_SESSION=1 TIMEOUT 120)
