# Cross build for i686 Linux (./dev cross), with doubles evaluated as
# doubles (SSE2), not in the x87's wider registers, which the model refuses
# to build with.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PENDULUM_CROSS_TRIPLE i686-linux-gnu)
set(PENDULUM_MULTIARCH i386-linux-gnu)
# The guest's address space is reserved at 1.5 GiB (qemu-user takes all
# 4 GiB otherwise), so that the emulator fits under the tests' 2 GiB memory
# limit.
set(PENDULUM_QEMU qemu-i386 -R 0x60000000)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
