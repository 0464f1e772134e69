# Cross build for aarch64 Linux (./dev cross, ./dev cross-test).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PENDULUM_CROSS_TRIPLE aarch64-linux-gnu)
set(PENDULUM_MULTIARCH aarch64-linux-gnu)
set(PENDULUM_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
