# Debian mips64el: 64-bit MIPS, little-endian, n64 ABI.
# Cross build with Debian's g++-mips64el-linux-gnuabi64 (and libc6-dev-mips64el-cross); the
# programs and tests run here under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(GEN4_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(GEN4_CROSS_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
