# Debian armhf: 32-bit ARM (ARMv7, hard-float ABI), which has no divide instruction.
# Cross build with Debian's g++-arm-linux-gnueabihf (and libc6-dev-armhf-cross); the
# programs and tests run here under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GEN4_CROSS_TRIPLE arm-linux-gnueabihf)
set(GEN4_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
