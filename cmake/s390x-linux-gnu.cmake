# Debian s390x: 64-bit IBM Z, big-endian.
# Cross build with Debian's g++-s390x-linux-gnu (and libc6-dev-s390x-cross); the
# programs and tests run here under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GEN4_CROSS_TRIPLE s390x-linux-gnu)
set(GEN4_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
