meshcache_add_test(NAME obj2mcf_tests_api${MAYA_API_VERSION}
  SOURCES obj2mcf_cmd_test.cpp
  LIBS meshcache_commands_api${MAYA_API_VERSION} HostInternals_api${MAYA_API_VERSION} meshcache_test_support
  OUTPUT_DIR "${MESHCACHE_API_DIR}/bin")
