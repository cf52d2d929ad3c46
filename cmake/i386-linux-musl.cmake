# Debian i386, the programs fully static on musl (Debian package
# musl-dev:i386, through multiarch), built by the same compiler as the
# glibc build (i686-linux-gnu.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
set(GEN4_MUSL_TRIPLE i386-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
