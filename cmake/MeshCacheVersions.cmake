# The host API versions this tree builds for, and the file name of each
# version's plug-in: the one home of both. The build also lists the names of
# the versions it builds in ${CMAKE_BINARY_DIR}/plugin_names.txt ("VERSION
# NAME" a line), where the demo and the install check read them.

set(MESHCACHE_SUPPORTED_API_VERSIONS 500 600 650 700)

# meshcache_plugin_name(version out_var): morlak_demo_win_ and the version
# without its trailing zeros (_5, _6, _65, _7).
function(meshcache_plugin_name version out_var)
  string(REGEX REPLACE "0+$" "" short "${version}")
  set(${out_var} "morlak_demo_win_${short}" PARENT_SCOPE)
endfunction()

# meshcache_write_plugin_names(): plugin_names.txt for MESHCACHE_API_VERSIONS.
function(meshcache_write_plugin_names)
  set(lines "")
  foreach(version IN LISTS MESHCACHE_API_VERSIONS)
    meshcache_plugin_name(${version} name)
    string(APPEND lines "${version} ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/plugin_names.txt" CONTENT "${lines}")
endfunction()
