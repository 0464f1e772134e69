# Cross build for aarch64 Linux (./dev cross).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PENDULUM_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
