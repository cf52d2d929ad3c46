# Debian armhf, the programs fully static on musl (Debian package
# musl-dev:armhf, through multiarch), built by the same compiler as the
# glibc build (arm-linux-gnueabihf.cmake), whose tests run them.
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake)
set(GEN4_MUSL_TRIPLE arm-linux-musleabihf)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
# Debian's compiler for armhf makes no static position-independent program
# (asked for one, it makes a dynamic one): the programs are static at their
# link address.
set(GEN4_MUSL_PIE OFF)
