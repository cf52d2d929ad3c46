# What every cross build for a Debian Linux architecture shares. The
# architecture's file sets GEN4_CROSS_TRIPLE (the GNU triple of Debian's
# cross compiler, g++-<triple>, with libc6-dev-<arch>-cross) and
# GEN4_CROSS_QEMU (the qemu-user program that runs its code here, Debian
# package qemu-user), then includes this one.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${GEN4_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GEN4_CROSS_TRIPLE}-g++)
# The archiver of link-time optimisation, of the same compiler.
set(CMAKE_C_COMPILER_AR ${GEN4_CROSS_TRIPLE}-gcc-ar)
set(CMAKE_CXX_COMPILER_AR ${GEN4_CROSS_TRIPLE}-gcc-ar)
set(CMAKE_C_COMPILER_RANLIB ${GEN4_CROSS_TRIPLE}-gcc-ranlib)
set(CMAKE_CXX_COMPILER_RANLIB ${GEN4_CROSS_TRIPLE}-gcc-ranlib)

# The architecture's C library and headers.
set(GEN4_CROSS_ROOT /usr/${GEN4_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${GEN4_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests, and custom commands that name an executable target, run the
# programs under qemu-user, which finds the architecture's dynamic loader
# below the root given with -L. Its libraries are named for the program
# too: with the architecture's own C library installed (libc6:<arch>, as a
# multiarch cross build has it) the loader would otherwise take that one
# through the host's ld.so.cache, another version than its own, and a
# forked child would not run. An emulator given on the command line is
# kept as it is.
find_program(GEN4_QEMU ${GEN4_CROSS_QEMU} NO_CMAKE_FIND_ROOT_PATH
  DOC "qemu-user's emulator for ${CMAKE_SYSTEM_PROCESSOR} (Debian package qemu-user)")
if(GEN4_QEMU AND NOT DEFINED CACHE{CMAKE_CROSSCOMPILING_EMULATOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${GEN4_QEMU};-L;${GEN4_CROSS_ROOT};-E;LD_LIBRARY_PATH=${GEN4_CROSS_ROOT}/lib")
endif()
