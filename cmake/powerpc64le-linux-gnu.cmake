# Debian ppc64el: 64-bit POWER, little-endian.
# Cross build with Debian's g++-powerpc64le-linux-gnu (and libc6-dev-ppc64el-cross); the
# programs and tests run here under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(GEN4_CROSS_TRIPLE powerpc64le-linux-gnu)
set(GEN4_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
