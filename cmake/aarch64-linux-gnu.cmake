# Cross build for Linux arm64 with Debian's cross compiler and the arm64 builds of
# the libraries (tools/cross-setup.sh installs them). The built programs run here
# under qemu's user-mode emulator, which ctest and CMake use for them by itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries' .pc files of the arm64 multiarch folder, and no native ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The emulator loads the arm64 libraries Debian installs beside the native ones
# (/usr/lib/aarch64-linux-gnu), as an arm64 machine would. Not -L /usr/aarch64-linux-gnu:
# with the cross compiler's C library there (2.36-8), a program that starts a thread
# spins for ever in pthread_create under qemu 7.2.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
