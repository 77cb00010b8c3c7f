# Install rules: Maya's module layout, one module per host API version.
#
#   <prefix>/modules/morlak_demo_api<V>.mod        "+ morlak_demo <version> ../morlak_demo/api<V>"
#   <prefix>/morlak_demo/api<V>/plug-ins/<plug-in>  (.mll on Windows, .so on Linux)
#   <prefix>/morlak_demo/api<V>/scripts/morlakMenus.mel
#
# A user adds <prefix>/modules to MAYA_MODULE_PATH, or copies the one .mod
# file that matches the host's API version into a module folder; the host
# then finds the plug-in and its menu script. Only the plug-ins, the .mod
# files and the scripts are installed: not the stand-in host, not tests.
# install/manifest-<platform>.txt lists every installed file, and a test
# holds the install to it.
#
# Called by the plug-in's CMakeLists, once per API version:
#   meshcache_install_plugin(<target> <version>)  the plug-in and its .mod file
#   meshcache_install_scripts(<version>)          the menu script beside it
include_guard(GLOBAL)

set(MESHCACHE_MODULE_NAME morlak_demo)
set(MESHCACHE_INSTALL_TEMPLATES "${CMAKE_CURRENT_LIST_DIR}/../install")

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

  set(MODULE_NAME ${MESHCACHE_MODULE_NAME})
  set(MODULE_VERSION ${PROJECT_VERSION})
  set(MODULE_PATH "../${module_dir}")
  set(mod_file "${CMAKE_BINARY_DIR}/modules/${MESHCACHE_MODULE_NAME}_api${version}.mod")
  configure_file("${MESHCACHE_INSTALL_TEMPLATES}/module.mod.in" "${mod_file}" @ONLY NEWLINE_STYLE UNIX)
  install(FILES "${mod_file}" DESTINATION modules)
endfunction()

function(meshcache_install_scripts version)
  meshcache_module_dir(${version} module_dir)
  install(FILES "${PROJECT_SOURCE_DIR}/scripts/morlakMenus.mel" DESTINATION "${module_dir}/scripts")
endfunction()
