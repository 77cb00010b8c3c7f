# The Windows plug-in in the host's own C++ ABI (Microsoft's), built on Linux.
include_guard(GLOBAL)
#
# CMake has one C++ compiler per project, and the project's is mingw's g++
# (the host-free core, the stand-in, the tests). The sources that speak to
# the host API are compiled a second time here by custom commands, with
# Debian's clang for i686-pc-windows-msvc (the Microsoft decorated names,
# class layouts, vtables and calling conventions), without exceptions or
# RTTI: those sources use host types and the C library only, and reach the
# core through its C interface (capi/). clang then links, as a mingw linker
# driver with lld, those objects, a small runtime of our own for the few
# names Microsoft-ABI objects expect from a C++ runtime, and the core built
# by g++ with its C++ runtime linked statically, into one DLL. The host's
# libraries are linked through import libraries made from the export lists
# of the real kits (host/maya-api/api<V>/), so a name the real DLL lacks
# fails the link.

# Native builds compile the objects too, for the API names check of
# tests/plugin (no Windows build needed); only a Windows build links them.
find_program(MESHCACHE_MSVC_CLANG NAMES clang++ clang++-14 REQUIRED)
if(WIN32)
  find_program(MESHCACHE_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  find_program(MESHCACHE_LLD NAMES ld.lld ld.lld-14 REQUIRED)
endif()

# Where mingw's g++ keeps libstdc++, libgcc and libgcc_eh: clang's mingw
# driver looks for a gcc of the plain version name and misses "12-posix".
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc_file OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MESHCACHE_MINGW_GCC_LIB_DIR "${libgcc_file}" DIRECTORY)

set(MESHCACHE_MSVC_TARGET i686-pc-windows-msvc)
set(MESHCACHE_MSVC_FLAGS
  --target=${MESHCACHE_MSVC_TARGET} -std=c++17 -O2 -fno-exceptions -fno-rtti
  -Wall -Wextra -Wpedantic -Wshadow -Werror
  # No C or C++ headers of Microsoft's exist here: only the compiler's own
  # (stdint.h, stddef.h, limits.h) and ours.
  -nostdinc++)

set(MESHCACHE_HOST_LIBRARIES OpenMaya OpenMayaAnim Foundation)

# meshcache_msvc_import_libraries(V OUT_VAR): the import libraries of the
# real OpenMaya, OpenMayaAnim and Foundation of API version V, made at build
# time; OUT_VAR gets their paths.
function(meshcache_msvc_import_libraries V out_var)
  set(dir "${CMAKE_BINARY_DIR}/api${V}/msvc/import")
  set(libraries "")
  foreach(lib IN LISTS MESHCACHE_HOST_LIBRARIES)
    set(exports "${PROJECT_SOURCE_DIR}/host/maya-api/api${V}/${lib}.exports")
    set(def "${dir}/${lib}.def")
    set(implib "${dir}/lib${lib}.a")
    add_custom_command(OUTPUT "${implib}"
      COMMAND "${CMAKE_COMMAND}" -DEXPORTS=${exports} -DLIBRARY=${lib}.dll -DOUTPUT=${def}
              -P "${PROJECT_SOURCE_DIR}/cmake/msvc/make-import-def.cmake"
      COMMAND "${MESHCACHE_DLLTOOL}" -m i386 -d "${def}" -l "${implib}"
      DEPENDS "${exports}" "${PROJECT_SOURCE_DIR}/cmake/msvc/make-import-def.cmake"
      COMMENT "Import library of the real ${lib}.dll, API ${V}"
      VERBATIM)
    list(APPEND libraries "${implib}")
  endforeach()
  set(${out_var} "${libraries}" PARENT_SCOPE)
endfunction()

# meshcache_msvc_objects(OUT_VAR DIR SOURCES s... INCLUDES i... DEFINES d...):
# each source compiled by clang in the Microsoft ABI into DIR; OUT_VAR gets
# the objects. Header changes rebuild them (depfiles).
function(meshcache_msvc_objects out_var dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;INCLUDES;DEFINES")
  set(flags ${MESHCACHE_MSVC_FLAGS})
  foreach(include IN LISTS arg_INCLUDES)
    list(APPEND flags "-I${include}")
  endforeach()
  foreach(define IN LISTS arg_DEFINES)
    list(APPEND flags "-D${define}")
  endforeach()
  set(objects "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    get_filename_component(folder "${source}" DIRECTORY)
    get_filename_component(folder "${folder}" NAME)
    set(object "${dir}/${folder}/${name}.obj")
    add_custom_command(OUTPUT "${object}"
      COMMAND "${MESHCACHE_MSVC_CLANG}" ${flags} -MD -MF "${object}.d" -c "${source}" -o "${object}"
      DEPENDS "${source}"
      DEPFILE "${object}.d"
      COMMENT "Compiling ${folder}/${name} in the Microsoft C++ ABI"
      VERBATIM)
    list(APPEND objects "${object}")
  endforeach()
  set(${out_var} "${objects}" PARENT_SCOPE)
endfunction()

# meshcache_msvc_link(OUTPUT file OBJECTS o... DEF file LIBRARIES l...
#                     IMPORTS i... DEPENDS t...): one DLL of the objects, the
# g++-built static libraries and the mingw runtime, exporting what the .def
# names and nothing else. DEPENDS names the targets of LIBRARIES.
function(meshcache_msvc_link)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;DEF" "OBJECTS;LIBRARIES;IMPORTS;DEPENDS")
  add_custom_command(OUTPUT "${arg_OUTPUT}"
    COMMAND "${MESHCACHE_MSVC_CLANG}" --target=i686-w64-mingw32 -fuse-ld=lld -shared -o "${arg_OUTPUT}"
            ${arg_OBJECTS} "${arg_DEF}" ${arg_LIBRARIES} ${arg_IMPORTS}
            "-L${MESHCACHE_MINGW_GCC_LIB_DIR}" -static-libgcc -static-libstdc++ -static -lwinpthread
            # The compiler's runtime is part of this DLL and of nothing else.
            -Wl,--exclude-all-symbols
    DEPENDS ${arg_OBJECTS} "${arg_DEF}" ${arg_LIBRARIES} ${arg_IMPORTS} ${arg_DEPENDS}
    COMMENT "Linking ${arg_OUTPUT}"
    VERBATIM)
endfunction()
