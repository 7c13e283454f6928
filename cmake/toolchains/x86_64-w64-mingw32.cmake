# Builds for 64-bit Windows with MinGW-w64's GCC (Debian:
# g++-mingw-w64-x86-64-posix, whose "posix" flavour has std::thread):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DMAROVEX_GUI=OFF
# The programs are linked statically, so marovexc.exe runs on any Windows
# (and under Wine) without MinGW's DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MAROVEX_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${MAROVEX_MINGW_PREFIX}-gcc-posix ${MAROVEX_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MAROVEX_MINGW_PREFIX}-g++-posix ${MAROVEX_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${MAROVEX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MAROVEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# libz.a rather than the import library of zlib1.dll (Debian:
# libz-mingw-w64-dev).
set(ZLIB_USE_STATIC_LIBS ON)

# pkg-config looks only among MinGW's own libraries: the build machine's .pc
# files describe Linux libraries that a Windows program cannot link.
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig:${CMAKE_FIND_ROOT_PATH}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
