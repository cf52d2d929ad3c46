# How the generator, the run-time and its platform layer are built on every
# backend, with the flags their code and the programs are compiled with
# (how a program is made of them: Gen4Programs.cmake). Every installed path
# is one of GNUInstallDirs'
# (CMAKE_INSTALL_BINDIR and the others), which a distribution sets as it
# likes.

include(GNUInstallDirs)

# The backend, a folder of platform/: the one setting that tells the builds
# apart. A toolchain file may choose it (cmake/dos-i386.cmake chooses dos,
# cmake/mingw-w64-x86_64.cmake windows); otherwise the system built for does.
if(WIN32)
  set(gen4_platform_default windows)
else()
  set(gen4_platform_default posix)
endif()
set(GEN4_PLATFORM "${gen4_platform_default}" CACHE STRING "The platform backend: posix, windows or dos")
set_property(CACHE GEN4_PLATFORM PROPERTY STRINGS posix windows dos)
if(NOT GEN4_PLATFORM MATCHES "^(posix|windows|dos)$")
  message(FATAL_ERROR "GEN4_PLATFORM is '${GEN4_PLATFORM}'; it is one of posix, windows and dos")
endif()

include(Gen4Warnings)
include(Gen4Sources)
include(Gen4Musl)

# CMake takes CXXFLAGS and LDFLAGS from the environment at the first
# configure, but not CPPFLAGS, where a distribution puts its preprocessor
# flags (dpkg-buildflags: -D_FORTIFY_SOURCE=2). They are taken the same way
# on a host; an MS-DOS build, which has no C library to check its calls,
# takes only its toolchain file's.
set(GEN4_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
  "Preprocessor flags for every compile; CPPFLAGS of the environment at the first configure")

# CMake reads the environment's flags at the first configure only, so that
# a later configure with other flags would silently build with the old
# ones. Flags the environment sets that differ from those it set at the
# last configure are taken, unless the same configure also sets the cache
# entry itself (-D...); a configure whose environment does not set them,
# such as the one a build starts, keeps the cache as it is.
function(gen4_follow_environment_flags variable entry init)
  set(seen GEN4_ENV_${variable}_SEEN)
  set(kept GEN4_ENV_${variable}_GAVE)
  if(DEFINED ${seen} AND DEFINED ENV{${variable}} AND NOT "$ENV{${variable}}" STREQUAL "${${seen}}"
     AND "${${entry}}" STREQUAL "${${kept}}")
    string(STRIP "$ENV{${variable}} ${init}" flags)
    get_property(help CACHE ${entry} PROPERTY HELPSTRING)
    set(${entry} "${flags}" CACHE STRING "${help}" FORCE)
    message(STATUS "${variable} differs from the last configure's: ${entry} is now '${flags}'")
  endif()
  if(NOT DEFINED ${seen} OR DEFINED ENV{${variable}})
    set(${seen} "$ENV{${variable}}" CACHE INTERNAL "${variable} of the environment at the last configure")
  endif()
  set(${kept} "${${entry}}" CACHE INTERNAL "${entry} after the last configure")
endfunction()
if(NOT GEN4_PLATFORM STREQUAL "dos")
  gen4_follow_environment_flags(CXXFLAGS CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS_INIT}")
  gen4_follow_environment_flags(LDFLAGS CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS_INIT}")
  gen4_follow_environment_flags(CPPFLAGS GEN4_CPPFLAGS "")
  separate_arguments(gen4_cppflags UNIX_COMMAND "${GEN4_CPPFLAGS}")
  # Unless CXXFLAGS carry them already, as debhelper gives them.
  string(FIND " ${CMAKE_CXX_FLAGS} " " ${GEN4_CPPFLAGS} " within)
  if(within LESS 0)
    add_compile_options(${gen4_cppflags})
  endif()
  # Debug information names no folder of this build or of its sources; the
  # links too, where link-time optimisation compiles once more.
  set(gen4_prefix_maps "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
  add_compile_options(${gen4_prefix_maps})
  add_link_options(${gen4_prefix_maps})
endif()

# 64-bit file offsets wherever the system leaves the choice (32-bit Linux):
# with 32-bit ones an existing file over 2 GiB cannot even be opened to be
# truncated (EOVERFLOW).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

# The programs use no exceptions and no run-time type information.
set(GEN4_CODE_FLAGS -fno-exceptions -fno-rtti)
# The tests build the code a second time under the address and
# undefined-behaviour sanitizers where the toolchain can build and run it:
# some lack a sanitizer's library, some link it wrongly, and some emulators
# cannot give the address sanitizer its shadow memory. A probe at the first
# configure decides (Gen4SanitizerProbe.cmake); asked for where it fails,
# the configure fails, saying why.
set(GEN4_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(BUILD_TESTING AND GEN4_PLATFORM STREQUAL "posix")
  set(gen4_sanitizers_default OFF)
  if(NOT DEFINED GEN4_SANITIZERS OR GEN4_SANITIZERS)
    include(Gen4SanitizerProbe)
    gen4_probe_sanitizers(gen4_sanitizers_default gen4_sanitizers_why)
    if(NOT gen4_sanitizers_default)
      if(GEN4_SANITIZERS)
        message(FATAL_ERROR "GEN4_SANITIZERS is ON, but ${gen4_sanitizers_why}; "
                            "-DGEN4_SANITIZERS=OFF builds the tests without the sanitizers")
      endif()
      message(STATUS "The tests are built without the sanitizers: ${gen4_sanitizers_why}")
    endif()
  endif()
  option(GEN4_SANITIZERS "With the tests, build and test the code under the sanitizers too" ${gen4_sanitizers_default})
endif()

# gen4_add_code_libraries(<suffix> [SANITIZE] [MUSL]) defines, on every
#   backend, gen4_runtime<suffix>, gen4_platform<suffix> (the sources of
#   GEN4_PLATFORM's folder) and gen4_generator<suffix>; on MS-DOS also
#   gen4_dos_start, the start-up code and the memory functions that go into
#   every .COM (gen4_add_dos_com). SANITIZE builds them under the
#   sanitizers, MUSL against musl's headers (Gen4Musl.cmake).
function(gen4_add_code_libraries suffix)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "SANITIZE;MUSL" "" "")
  set(libraries gen4_runtime gen4_platform gen4_generator)
  if(GEN4_PLATFORM STREQUAL "dos")
    add_library(gen4_dos_start${suffix} OBJECT ${GEN4_DOS_START_SOURCES})
    list(PREPEND libraries gen4_dos_start)
  endif()
  add_library(gen4_runtime${suffix} STATIC ${GEN4_RUNTIME_SOURCES})
  add_library(gen4_platform${suffix} STATIC ${GEN4_PLATFORM_SOURCES_${GEN4_PLATFORM}})
  add_library(gen4_generator${suffix} STATIC ${GEN4_GENERATOR_SOURCES})

  foreach(lib IN LISTS libraries)
    set(target ${lib}${suffix})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${GEN4_WARNINGS} ${GEN4_CODE_FLAGS})
    if(ARG_SANITIZE)
      target_compile_options(${target} PUBLIC ${GEN4_SANITIZE_FLAGS})
      target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    else()
      gen4_optimise_across_files(${target})
      gen4_harden(${target})
    endif()
    if(ARG_MUSL)
      target_compile_options(${target} PRIVATE ${GEN4_MUSL_COMPILE_OPTIONS})
    endif()
  endforeach()
  # The run-time does not bring the platform library with it: the unit
  # tests link it against a test double of the platform layer instead. A
  # program names all three (gen4_link_program).
  target_link_libraries(gen4_generator${suffix} PUBLIC gen4_runtime${suffix})
endfunction()

# Link-time optimisation lets the stream's small item writes inline into the
# generator's loop, so a program costs little more than its writes. A
# library so built holds the compiler's intermediate code, which only a link
# with the same option can read (GCC's linker plugin reads it anyway, Clang's
# only when asked), so whatever links the library links with it too.
#
# Clang's default for it, ThinLTO, renames each file's internal symbols with
# a hash that takes in the file's path, so that the program's build ID, and
# with it the package, would depend on the folder it was built in;
# whole-program LTO needs no renaming.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILE_OPTIONS_IPO STREQUAL "-flto=thin")
  set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto=full)
endif()
# Every configuration but Debug has it: Release, and a distribution's own
# (None, or none at all); CMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF turns it
# off everywhere. An MS-DOS build goes without: each of its files is
# compiled for size on its own, and its .COM files are what that makes.
function(gen4_optimise_across_files target)
  if(GEN4_PLATFORM STREQUAL "dos" OR
     (DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION AND NOT CMAKE_INTERPROCEDURAL_OPTIMIZATION))
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    INTERPROCEDURAL_OPTIMIZATION ON INTERPROCEDURAL_OPTIMIZATION_DEBUG OFF)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} INTERFACE "$<$<NOT:$<CONFIG:Debug>>:${CMAKE_CXX_COMPILE_OPTIONS_IPO}>")
  endif()
endfunction()

# The shipped code is built as a distribution hardens its programs: with
# the C library's checked variants of its calls where the sizes are known
# (_FORTIFY_SOURCE, which needs an optimised build; unless the flags given
# already choose a level), a stack protector and, for a program, with its
# relocations made read-only and bound at start (relro, now).
function(gen4_harden target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  if(NOT "${CMAKE_CXX_FLAGS} ${GEN4_CPPFLAGS}" MATCHES "_FORTIFY_SOURCE")
    target_compile_definitions(${target} PRIVATE
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>")
  endif()
  # Not on musl: the Debian package, whose policy asks for the protector,
  # is the build on the system's C library; the static programs, which
  # read no input, keep to the size of their work (the protector's checks
  # are some 580 bytes of their code).
  if(NOT GEN4_MUSL)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endfunction()
