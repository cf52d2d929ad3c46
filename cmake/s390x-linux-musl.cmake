# Debian s390x, the programs fully static on musl (Debian package
# musl-dev:s390x, through multiarch), built by the same compiler as the
# glibc build (s390x-linux-gnu.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/s390x-linux-gnu.cmake)
set(GEN4_MUSL_TRIPLE s390x-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
