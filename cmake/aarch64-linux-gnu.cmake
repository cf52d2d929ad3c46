# Debian arm64: 64-bit ARM, little-endian.
# Cross build with Debian's g++-aarch64-linux-gnu (and libc6-dev-arm64-cross); the
# programs and tests run here under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GEN4_CROSS_TRIPLE aarch64-linux-gnu)
set(GEN4_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
