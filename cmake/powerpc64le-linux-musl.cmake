# Debian ppc64el, the programs fully static on musl (Debian package
# musl-dev:ppc64el, through multiarch), built by the same compiler as the
# glibc build (powerpc64le-linux-gnu.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/powerpc64le-linux-gnu.cmake)
set(GEN4_MUSL_TRIPLE powerpc64le-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
