# Cross build for Windows x86-64 with Debian's mingw-w64 (POSIX threads).
# KELMAR_WINDOWS_PREFIX names the folder SDL2 and FreeType were installed into
# (tools/windows.sh builds them there); pkg-config looks only there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(KELMAR_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KELMAR_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} ${KELMAR_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Variables the toolchain file reads reach the compiler checks too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELMAR_WINDOWS_PREFIX)
