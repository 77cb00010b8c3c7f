# The host SDK of one API version, seen by the plug-in as one target:
#   MayaSDK_api<V>  (include directories and the OpenMaya, OpenMayaAnim and
#                    Foundation libraries)
# The stand-in host under host/ defines it for each version it builds. With
# MAYA_LOCATION set, meshcache_real_maya_sdk() makes the same target from a
# real SDK instead; its version is read from maya/MTypes.h, as with any SDK.

# The versions it may be: MESHCACHE_SUPPORTED_API_VERSIONS (MeshCacheVersions.cmake).

# The forward declarations every plug-in source includes before any host
# header (plugin/maya_forward.h): some SDK headers name classes only in
# friend declarations, which current compilers do not take as declarations.
add_library(meshcache_maya_forward INTERFACE)
target_include_directories(meshcache_maya_forward INTERFACE "${PROJECT_SOURCE_DIR}/plugin")

# meshcache_sdk_api_version(file out_var): the API version an SDK's
# maya/MTypes.h defines, or "" when it defines none. Only a definition at the
# start of a line, outside comments, counts: the 5.0 kit's MTypes.h holds a
# commented-out "#define MAYA_API_VERSION 101" above its real one.
function(meshcache_sdk_api_version file out_var)
  file(READ "${file}" text)
  # Block comments, then line comments (a "//" inside a block comment is gone
  # with it; one inside a string literal is not expected in this header).
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*define[ \t]+MAYA_API_VERSION[ \t]+[0-9]+" definitions "${text}")
  set(versions "")
  foreach(definition IN LISTS definitions)
    string(REGEX MATCH "[0-9]+$" version "${definition}")
    list(APPEND versions "${version}")
  endforeach()
  list(REMOVE_DUPLICATES versions)
  list(LENGTH versions count)
  if(count GREATER 1)
    message(FATAL_ERROR "${file} defines MAYA_API_VERSION as each of ${versions}; cannot tell which holds")
  endif()
  set(${out_var} "${versions}" PARENT_SCOPE)
endfunction()

function(meshcache_real_maya_sdk)
  # Only the SDK named, and as named: a cross build would otherwise look for
  # it below the target system's root.
  find_path(MAYA_INCLUDE_DIR maya/MTypes.h PATHS "${MAYA_LOCATION}" PATH_SUFFIXES include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  meshcache_sdk_api_version("${MAYA_INCLUDE_DIR}/maya/MTypes.h" version)
  # The plug-in is made for these four SDKs only; anything else (a newer SDK's
  # six-digit version, say) is refused here rather than half-built.
  if(NOT version IN_LIST MESHCACHE_SUPPORTED_API_VERSIONS)
    message(FATAL_ERROR "The SDK at ${MAYA_LOCATION} is API version '${version}'; "
                        "supported: ${MESHCACHE_SUPPORTED_API_VERSIONS}")
  endif()
  set(MESHCACHE_API_VERSIONS "${version}" PARENT_SCOPE)
  set(target MayaSDK_api${version})
  add_library(${target} INTERFACE)
  # A system folder: the kit's headers draw warnings of current compilers,
  # which the warnings-as-errors presets would turn into failures of ours.
  target_include_directories(${target} SYSTEM INTERFACE "${MAYA_INCLUDE_DIR}")
  foreach(lib OpenMaya OpenMayaAnim Foundation)
    find_library(MAYA_${lib}_LIBRARY ${lib} PATHS "${MAYA_LOCATION}" PATH_SUFFIXES lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    target_link_libraries(${target} INTERFACE "${MAYA_${lib}_LIBRARY}")
  endforeach()
  if(WIN32)
    # MTypes.h includes windows.h under NT_PLUGIN: without NOMINMAX its min
    # and max macros would take the place of std::min and std::max.
    target_compile_definitions(${target} INTERFACE NT_PLUGIN REQUIRE_IOSTREAM NOMINMAX)
  else()
    # The headers choose their platform by LINUX or linux, and their bool by
    # _BOOL; with compiler extensions off (C++17, not gnu++17) the compiler
    # no longer defines linux itself, and the headers stop at "Unknown OS".
    target_compile_definitions(${target} INTERFACE _BOOL REQUIRE_IOSTREAM LINUX linux)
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
