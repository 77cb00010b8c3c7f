# Install rules: one folder per host API version, laid out as that version's
# Maya reads it, plus the command-line tool.
#
#   <prefix>/morlak_demo/api<V>/plug-ins/<plug-in>  (.mll on Windows, .so on Linux)
#   <prefix>/morlak_demo/api<V>/scripts/morlakMenus.mel
#   <prefix>/morlak_demo/api<V>/Maya.env            MAYA_PLUG_IN_PATH and MAYA_SCRIPT_PATH
#   <prefix>/bin/mcf, <prefix>/share/man/man1/mcf.1  (where the tool is built)
#
# The Maya versions these API versions belong to know no modules: they find
# plug-ins and scripts through MAYA_PLUG_IN_PATH and MAYA_SCRIPT_PATH, set in
# the user's Maya.env with absolute paths. So each version's folder carries a
# Maya.env fragment naming its own two folders, written at install time so it
# holds the prefix actually installed to (`cmake --install --prefix` included);
# its lines go into that version's Maya.env. No module files: a module file
# is read only by later Mayas, which cannot load these plug-ins anyway.
# Only the plug-ins, the fragments, the scripts and mcf are installed: not the
# stand-in host, not tests. install/manifest-<platform>.txt lists every
# installed file, and a test holds the install to it.
#
# Called once per API version by the plug-in's CMakeLists:
#   meshcache_install_plugin(<target> <version>)  the plug-in and its Maya.env fragment
#   meshcache_install_plugin_file(<file> <version>)  the same for a plug-in a custom command makes
#   meshcache_install_scripts(<version>)          the menu script beside it
# and by the tools' CMakeLists:
#   meshcache_install_tool(<target>)              a program and its manual page
include_guard(GLOBAL)

set(MESHCACHE_MODULE_NAME morlak_demo)

function(meshcache_module_dir version out)
  set(${out} "${MESHCACHE_MODULE_NAME}/api${version}" PARENT_SCOPE)
endfunction()

function(meshcache_install_plugin target version)
  meshcache_module_dir(${version} module_dir)
  # A plug-in built as a SHARED library on Windows also has an import
  # library; the host never links to it, so it stays out of the install.
  install(TARGETS ${target}
    LIBRARY DESTINATION "${module_dir}/plug-ins"
    RUNTIME DESTINATION "${module_dir}/plug-ins"
    ARCHIVE DESTINATION "${module_dir}/lib" COMPONENT import_libraries EXCLUDE_FROM_ALL)
  meshcache_install_maya_env(${version})
endfunction()

# The Windows plug-in in the host's own ABI is the output of a custom command,
# not a target.
function(meshcache_install_plugin_file file version)
  meshcache_module_dir(${version} module_dir)
  install(FILES "${file}" DESTINATION "${module_dir}/plug-ins")
  meshcache_install_maya_env(${version})
endfunction()

function(meshcache_install_scripts version)
  meshcache_module_dir(${version} module_dir)
  install(FILES "${PROJECT_SOURCE_DIR}/scripts/morlakMenus.mel" DESTINATION "${module_dir}/scripts")
endfunction()

# The version's Maya.env fragment. Composed when installing, from the prefix
# of that run; staged in the build tree and installed from there, so it is
# announced and listed in install_manifest.txt like every other file (and
# lands under DESTDIR while naming the prefix itself).
function(meshcache_install_maya_env version)
  meshcache_module_dir(${version} module_dir)
  # Entries of a path list are separated by ";" on Windows (where ":" follows
  # a drive letter) and by ":" elsewhere, and Maya expands "$NAME" in a
  # value: a prefix holding either would name other folders than its own, so
  # such an install stops. Lines end as the platform's text editors expect.
  if(WIN32)
    set(separator ";")
    set(newline "\r\n")
  else()
    set(separator ":")
    set(newline "\n")
  endif()
  set(staged "${CMAKE_BINARY_DIR}/maya_env/api${version}/Maya.env")
  set(code [=[
get_filename_component(meshcache_root "${CMAKE_INSTALL_PREFIX}/@module_dir@" ABSOLUTE)
string(FIND "${meshcache_root}" "@separator@" meshcache_separator_at)
string(FIND "${meshcache_root}" "$" meshcache_dollar_at)
if(NOT meshcache_separator_at EQUAL -1 OR NOT meshcache_dollar_at EQUAL -1)
  message(FATAL_ERROR "The install folder ${meshcache_root} holds \"@separator@\" or \"$\", which Maya.env reads "
                      "as a folder separator or a variable: install to a folder without them.")
endif()
file(WRITE "@staged@" "MAYA_PLUG_IN_PATH = ${meshcache_root}/plug-ins@newline@MAYA_SCRIPT_PATH = ${meshcache_root}/scripts@newline@")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/@module_dir@" TYPE FILE FILES "@staged@")
]=])
  string(CONFIGURE "${code}" code @ONLY)
  install(CODE "${code}")
endfunction()

# A program into bin/ and its manual page, made from its --help and each
# subcommand's at build time, into share/man/man1/.
function(meshcache_install_tool target)
  find_program(HELP2MAN help2man REQUIRED)
  set(page "${CMAKE_BINARY_DIR}/man/${target}.1")
  set(sections "${CMAKE_BINARY_DIR}/man/${target}-subcommands.h2m")
  set(sections_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ManualPageSections.cmake")
  add_custom_command(OUTPUT "${sections}"
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${target}>" "-DOUTPUT=${sections}" -P "${sections_script}"
    DEPENDS ${target} "${sections_script}"
    COMMENT "Gathering the subcommands' help for the manual page of ${target}"
    VERBATIM)
  add_custom_command(OUTPUT "${page}"
    COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            "--name=inspect, validate, convert and preview mesh cache files"
            "--include=${sections}" --output "${page}" "$<TARGET_FILE:${target}>"
    DEPENDS ${target} "${sections}"
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS "${page}")
  install(TARGETS ${target} RUNTIME DESTINATION bin)
  # A build of a few targets (./demo.sh's) has no page yet, and one that
  # rebuilt the program has a stale one: the install brings it up to date.
  install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target ${target}_manual_page
                    RESULT_VARIABLE made OUTPUT_QUIET)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR \"the manual page of ${target} could not be made (${page})\")
    endif()")
  install(FILES "${page}" DESTINATION share/man/man1)
endfunction()
