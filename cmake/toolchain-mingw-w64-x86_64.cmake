# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread),
# with the C and C++ runtimes linked in so the program needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELUNAR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELUNAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELUNAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELUNAR_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# zlib (which libcurl uses) linked in as well: the sysroot also has its import library,
# which would make the exe need a zlib1.dll that Windows does not have.
set(ZLIB_USE_STATIC_LIBS ON)

# Libraries and headers come from the mingw-w64 sysroot and from the prefixes listed in
# CMAKE_PREFIX_PATH (the dependencies the build script cross-builds), never from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELUNAR_MINGW_TRIPLET})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
# CMake's own checks read this file again in projects of their own; they get the same roots
# (and so set the same pkg-config folders below).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the .pc files under those roots only, never the host's.
set(VELUNAR_PKG_CONFIG_DIRS "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND VELUNAR_PKG_CONFIG_DIRS ${root}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" VELUNAR_PKG_CONFIG_DIRS "${VELUNAR_PKG_CONFIG_DIRS}")
set(ENV{PKG_CONFIG_LIBDIR} "${VELUNAR_PKG_CONFIG_DIRS}")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (and GoogleTest's test discovery) run under wine with a prefix inside the
# build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
