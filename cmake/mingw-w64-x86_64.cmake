# Cross build of native 64-bit Windows console programs with MinGW-w64
# (Debian: g++-mingw-w64-x86-64-posix and
# gcc-mingw-w64-x86-64-posix). The programs are linked statically, so
# that no DLL but the system's own has to lie beside them. With Wine
# (Debian: wine64) on the machine the built programs run under it, which is
# how the Windows tests run here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GEN4_PLATFORM windows CACHE STRING "The platform backend: posix, windows or dos")

# The compilers of the POSIX thread model: their C++ library has std::mutex
# and std::thread, which the Windows tests (and GoogleTest) use. The
# programs use no threads of the library, and the static link keeps its
# thread library out of any DLL.
set(GEN4_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GEN4_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GEN4_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GEN4_MINGW_TRIPLE}-windres)
# The archiver of link-time optimisation, of the same compiler.
set(CMAKE_C_COMPILER_AR ${GEN4_MINGW_TRIPLE}-gcc-ar-posix)
set(CMAKE_CXX_COMPILER_AR ${GEN4_MINGW_TRIPLE}-gcc-ar-posix)
set(CMAKE_C_COMPILER_RANLIB ${GEN4_MINGW_TRIPLE}-gcc-ranlib-posix)
set(CMAKE_CXX_COMPILER_RANLIB ${GEN4_MINGW_TRIPLE}-gcc-ranlib-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${GEN4_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run-time libraries (libgcc, libstdc++) go into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built for Windows run under Wine when it is installed: tests,
# and custom commands that name an executable target.
find_program(GEN4_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
  DOC "Wine, to run the Windows programs on this machine")
if(GEN4_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${GEN4_WINE}")
endif()
