# The host SDK of one API version, seen by the plug-in as one target:
#   MayaSDK_api<V>  (include directories and the OpenMaya, OpenMayaAnim and
#                    Foundation libraries)
# The stand-in host under host/ defines it for each version it builds. With
# MAYA_LOCATION set, meshcache_real_maya_sdk() makes the same target from a
# real SDK instead; its version is read from maya/MTypes.h, as with any SDK.

set(MESHCACHE_SUPPORTED_API_VERSIONS 500 600 650 700)

function(meshcache_real_maya_sdk)
  # Only the SDK named, and as named: a cross build would otherwise look for
  # it below the target system's root.
  find_path(MAYA_INCLUDE_DIR maya/MTypes.h PATHS "${MAYA_LOCATION}" PATH_SUFFIXES include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(STRINGS "${MAYA_INCLUDE_DIR}/maya/MTypes.h" version_line REGEX "#define[ \t]+MAYA_API_VERSION[ \t]+[0-9]+")
  string(REGEX MATCH "[0-9]+" version "${version_line}")
  # The plug-in is made for these four SDKs only; anything else (a newer SDK's
  # six-digit version, say) is refused here rather than half-built.
  if(NOT version IN_LIST MESHCACHE_SUPPORTED_API_VERSIONS)
    message(FATAL_ERROR "The SDK at ${MAYA_LOCATION} is API version '${version}'; "
                        "supported: ${MESHCACHE_SUPPORTED_API_VERSIONS}")
  endif()
  set(MESHCACHE_API_VERSIONS "${version}" PARENT_SCOPE)
  set(target MayaSDK_api${version})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE "${MAYA_INCLUDE_DIR}")
  foreach(lib OpenMaya OpenMayaAnim Foundation)
    find_library(MAYA_${lib}_LIBRARY ${lib} PATHS "${MAYA_LOCATION}" PATH_SUFFIXES lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    target_link_libraries(${target} INTERFACE "${MAYA_${lib}_LIBRARY}")
  endforeach()
  if(WIN32)
    target_compile_definitions(${target} INTERFACE NT_PLUGIN REQUIRE_IOSTREAM)
  else()
    target_compile_definitions(${target} INTERFACE LINUX)
  endif()
endfunction()

# maya_plugin_properties(target): a loadable plug-in module named as the host
# expects (".mll" on Windows, ".so" on Linux, ".bundle" on macOS), placed in
# the version's plug-ins/ folder.
function(maya_plugin_properties target)
  if(WIN32)
    set(suffix ".mll")
  elseif(APPLE)
    set(suffix ".bundle")
  else()
    set(suffix ".so")
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX "${suffix}"
    LIBRARY_OUTPUT_DIRECTORY "${MESHCACHE_API_DIR}/plug-ins"
    RUNTIME_OUTPUT_DIRECTORY "${MESHCACHE_API_DIR}/plug-ins")
endfunction()
