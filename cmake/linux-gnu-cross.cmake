# The part of the cross toolchain files (./dev cross) that the targets
# share: Debian's cross compiler of PENDULUM_CROSS_TRIPLE and its own
# libraries and headers only; the programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PENDULUM_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PENDULUM_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PENDULUM_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
