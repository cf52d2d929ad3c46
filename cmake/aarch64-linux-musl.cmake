# Debian arm64, the programs fully static on musl (Debian package
# musl-dev:arm64, through multiarch), built by the same compiler as the
# glibc build (aarch64-linux-gnu.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(GEN4_MUSL_TRIPLE aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
# The compiler's support library was built for glibc: its calls for atomic
# operations find the processor's own through glibc's __getauxval, which
# musl lacks. The few atomic operations are made in line instead.
set(GEN4_MUSL_CODE_OPTIONS -mno-outline-atomics)
