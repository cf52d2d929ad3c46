# Debian i386: the host's own GCC in 32-bit mode (Debian packages
# gcc-12-multilib and g++-12-multilib). An x86-64 machine runs the
# programs and tests natively, so this is no cross build to CMake: it runs
# what it builds directly. Only GoogleTest, which the host has built for
# 64 bits, is built here from its sources.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# The kernel's headers of x86 (asm/) serve both widths; without the
# g++-multilib metapackage, which every cross compiler conflicts with,
# nothing links them into the 32-bit search path, so they come last.
set(CMAKE_C_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "-m32 -idirafter /usr/include/x86_64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(GEN4_GOOGLETEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources for the 32-bit tests")
