# Debian mips64el, the programs fully static on musl (Debian package
# musl-dev:mips64el, through multiarch), built by the same compiler as the
# glibc build (mips64el-linux-gnuabi64.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/mips64el-linux-gnuabi64.cmake)
set(GEN4_MUSL_TRIPLE mips64el-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
