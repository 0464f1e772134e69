# The part of the cross toolchain files (./dev cross, ./dev cross-test) that
# the targets share: Debian's cross compiler of PENDULUM_CROSS_TRIPLE, its
# own libraries and headers, and the libraries installed for the target
# through Debian's multiarch (PENDULUM_MULTIARCH, for example libsdl2-dev:arm64).
# The programs, the tests' among them, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PENDULUM_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PENDULUM_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PENDULUM_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader and the C library must be of one version: with the target's C
# library installed through multiarch, the programs run on those (the cross
# compiler's own loader would load the multiarch C library beside it, and a
# forked child hangs); else on the cross compiler's.
if(EXISTS /usr/lib/${PENDULUM_MULTIARCH}/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PENDULUM_QEMU} -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PENDULUM_QEMU} -L /usr/${PENDULUM_CROSS_TRIPLE})
endif()
# pkg-config reads the target's .pc files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${PENDULUM_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
