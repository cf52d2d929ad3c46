# Debian riscv64: 64-bit RISC-V.
# Cross build with Debian's g++-riscv64-linux-gnu (and libc6-dev-riscv64-cross); the
# programs and tests run here under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(GEN4_CROSS_TRIPLE riscv64-linux-gnu)
set(GEN4_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
