# Tiny-model MS-DOS .COM programs from the host's own GCC (Debian: g++ and
# g++-multilib). -m16 makes real-mode code in which every 32-bit operation
# carries an operand- or address-size prefix, so the programs need a 386 or
# later. Nothing of the compiler's libraries is linked: the backend in
# platform/dos brings the start-up code and the few memory
# functions the compiler may call, and gen4_add_dos_com
# (cmake/Gen4Programs.cmake) links each program with the linker script
# platform/dos/com.ld.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(GEN4_PLATFORM dos CACHE STRING "The platform backend: posix, windows or dos")

set(CMAKE_CXX_COMPILER g++)

# The compiler's checks link a test program, which needs a C library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(GEN4_DOS_CODE_FLAGS
  -m16 -march=i386 -ffreestanding
  -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-pic -fno-pie -fno-stack-protector -fno-asynchronous-unwind-tables
  -mno-sse -mno-mmx -mno-80387
  # No 16-byte stack alignment: nothing here needs it, and every stack
  # frame would pay for it.
  -mpreferred-stack-boundary=2
  -ffunction-sections -fdata-sections)
list(JOIN GEN4_DOS_CODE_FLAGS " " GEN4_DOS_CODE_FLAGS_STRING)
set(CMAKE_CXX_FLAGS_INIT "${GEN4_DOS_CODE_FLAGS_STRING}")
# Small beats fast for a program that must fit in one segment; every build
# type gets -Os.
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config}_INIT "-Os")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments")

find_program(GEN4_OBJCOPY NAMES objcopy REQUIRED DOC "objcopy, to turn a linked program into a .COM file")
