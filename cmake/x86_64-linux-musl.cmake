# Debian amd64, the programs fully static on musl (Debian packages
# musl-tools and musl-dev), with the host's own g++: they run on any
# x86-64 Linux.
set(GEN4_MUSL_TRIPLE x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/musl-linux.cmake)
