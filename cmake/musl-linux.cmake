# What every build of the programs on musl shares: included by a toolchain
# file (x86_64-linux-musl.cmake and the others) after it has chosen the
# compiler, as for the glibc build of the same architecture, and set
# GEN4_MUSL_TRIPLE, the folder name of Debian's musl-dev for it
# (/usr/include/<triple>, /usr/lib/<triple>). Only the programs, and the
# code they are made of, are built on musl, fully static (Gen4Musl.cmake);
# the tests stay on the system's C library and run them.
set(GEN4_MUSL ON)
set(GEN4_MUSL_INCLUDE /usr/include/${GEN4_MUSL_TRIPLE})
set(GEN4_MUSL_LIB /usr/lib/${GEN4_MUSL_TRIPLE})
