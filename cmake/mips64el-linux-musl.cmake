# Debian mips64el, the programs fully static on musl (Debian package
# musl-dev:mips64el, through multiarch), built by the same compiler as the
# glibc build (mips64el-linux-gnuabi64.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/mips64el-linux-gnuabi64.cmake)
set(GEN4_MUSL_TRIPLE mips64el-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
# Debian's compiler for mips64el makes no static position-independent
# program (asked for one, it makes a dynamic one): the programs are static
# at their link address.
set(GEN4_MUSL_PIE OFF)
