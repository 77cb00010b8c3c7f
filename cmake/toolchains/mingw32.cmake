# 32-bit Windows cross build with mingw-w64, the Windows test programs run
# under wine.
#
# The -posix compilers use the winpthreads threading model; the -win32 ones
# lack std::mutex and std::thread, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MESHCACHE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MESHCACHE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MESHCACHE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MESHCACHE_MINGW_TRIPLE}-windres)
# The "-posix" suffix hides the tool prefix from CMake's binutils search,
# which would then settle on the build machine's own tools.
set(CMAKE_AR ${MESHCACHE_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MESHCACHE_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_NM ${MESHCACHE_MINGW_TRIPLE}-gcc-nm-posix CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MESHCACHE_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${MESHCACHE_MINGW_TRIPLE}-objcopy CACHE FILEPATH "")
set(CMAKE_STRIP ${MESHCACHE_MINGW_TRIPLE}-strip CACHE FILEPATH "")

# Headers and libraries come from the mingw-w64 sysroot only; programs
# (python3, wine, objdump) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MESHCACHE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# C99 printf and scanf (%zu, %lld, %a) instead of the old msvcrt ones.
# Doubles in SSE2 registers, not the x87 stack: x87 keeps intermediates in
# 80 bits and rounds them twice, so blends and parsed numbers would differ
# in the last bit from every other build. 32-bit Windows promises callees
# only a 4-byte aligned stack (the host is not built by us), so functions
# that keep 16-byte values on the stack align it themselves.
set(MESHCACHE_MINGW_FLAGS "-D__USE_MINGW_ANSI_STDIO=1 -msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_C_FLAGS_INIT "${MESHCACHE_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${MESHCACHE_MINGW_FLAGS}")

# The compiler's runtime (libgcc, libstdc++, winpthreads) is linked into
# every program and DLL: the host ships none of its DLLs, and a plug-in or
# test program must load with only the host's libraries beside it.
# A DLL that exports all its symbols (the stand-in host's do) must not
# export that runtime's too: whatever links the DLL and the runtime would
# see each symbol twice. (winpthreads comes in under both of its names.)
set(MESHCACHE_MINGW_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(MESHCACHE_MINGW_DLL_FLAGS
    "${MESHCACHE_MINGW_RUNTIME} -Wl,--exclude-libs,libgcc.a:libgcc_eh.a:libstdc++.a:libwinpthread.a:libpthread.a")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${MESHCACHE_MINGW_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${MESHCACHE_MINGW_DLL_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${MESHCACHE_MINGW_DLL_FLAGS}")

# ctest (and try_run) start every Windows program through wine, with one
# wine prefix per build tree, set up on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../wine/run-under-wine.sh;--prefix;${CMAKE_BINARY_DIR}/wineprefix")
