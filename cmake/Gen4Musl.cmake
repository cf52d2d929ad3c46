# The programs fully static on musl (a toolchain file that includes
# musl-linux.cmake sets GEN4_MUSL). The compiler is the one the glibc build
# uses; only the C library's headers, its start files and libc.a are
# musl's. The programs' code is built once more on musl, as
# gen4_runtime_musl, gen4_platform_musl and gen4_generator_musl; the
# tests, and the code they link, stay on the system's C library.
#
# Linked as a static position-independent program where the compiler makes
# one: loaded anywhere, as the dynamic build is, and a trap's location is an
# offset from the image's start, as nm shows the routine's. A toolchain file
# whose compiler makes none sets GEN4_MUSL_PIE to OFF: the program is then
# loaded at its link address, and a location is still an offset from the
# image's start.

set(GEN4_MUSL_CODE_SUFFIX "")
if(NOT GEN4_MUSL)
  return()
endif()
set(GEN4_MUSL_CODE_SUFFIX _musl)
# The toolchain file's name, for a test that configures a copy of the tree.
get_filename_component(GEN4_MUSL_TOOLCHAIN "${CMAKE_TOOLCHAIN_FILE}" NAME)

foreach(file libc.a rcrt1.o crt1.o crti.o crtn.o)
  if(NOT EXISTS "${GEN4_MUSL_LIB}/${file}")
    message(FATAL_ERROR "${GEN4_MUSL_LIB}/${file} is missing: install Debian's musl-dev for this architecture")
  endif()
endforeach()

# The compiler's own: its freestanding headers, its start files for a
# position-independent program and its support library.
separate_arguments(gen4_musl_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
function(gen4_musl_compiler_file variable name)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${gen4_musl_flags} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${name}")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
gen4_musl_compiler_file(gen4_musl_compiler_include include)
if(NOT DEFINED GEN4_MUSL_PIE)
  set(GEN4_MUSL_PIE ON)
endif()
if(GEN4_MUSL_PIE)
  set(gen4_musl_start rcrt1.o)
  set(gen4_musl_link_mode -static-pie)
  gen4_musl_compiler_file(gen4_musl_crtbegin crtbeginS.o)
  gen4_musl_compiler_file(gen4_musl_crtend crtendS.o)
else()
  set(gen4_musl_start crt1.o)
  set(gen4_musl_link_mode -static -no-pie)
  gen4_musl_compiler_file(gen4_musl_crtbegin crtbeginT.o)
  gen4_musl_compiler_file(gen4_musl_crtend crtend.o)
endif()
gen4_musl_compiler_file(gen4_musl_libgcc libgcc.a)

# The programs' code and the programs are compiled against these, and
# linked with musl's libc.a alone, static (gen4_link_program): no header
# of the system's C library and none of libstdc++'s: musl's, then the
# compiler's freestanding ones. The programs' code takes its few
# templates from base/, so a C++ library header in it fails this build.
set(GEN4_MUSL_COMPILE_OPTIONS -nostdinc
  "SHELL:-isystem ${GEN4_MUSL_INCLUDE}" "SHELL:-isystem ${gen4_musl_compiler_include}" ${GEN4_MUSL_CODE_OPTIONS})

# The release archive, `cmake --build <build> --target release_archive`:
# gen4-<version>-<triple>.tar.xz in the build folder
# (packaging/release_archive.cmake says what it holds). Defined once the
# whole project is read, when the programs and their page are known.
function(gen4_add_release_archive)
  get_property(programs GLOBAL PROPERTY GEN4_PROGRAMS)
  find_program(GEN4_TAR tar DOC "GNU tar, for the release archive (Debian package tar)")
  find_program(GEN4_XZ xz DOC "xz, for the release archive (Debian package xz-utils)")
  find_program(GEN4_GIT git DOC "git, for the commit's time that dates the release archive")
  set(name "gen4-${PROJECT_VERSION}-${GEN4_MUSL_TRIPLE}")
  set(files "")
  foreach(program IN LISTS programs)
    list(APPEND files "$<TARGET_FILE:${program}>")
  endforeach()
  add_custom_target(release_archive
    COMMAND "${CMAKE_COMMAND}" "-DSTRIP=${CMAKE_STRIP}" "-DTAR=${GEN4_TAR}" "-DXZ=${GEN4_XZ}"
      "-DGIT=${GEN4_GIT}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DPROGRAMS=${files}"
      "-DPAGES=${PROJECT_BINARY_DIR}/man/man1" "-DPREFIX=${name}"
      "-DOUTPUT=${PROJECT_BINARY_DIR}/${name}.tar.xz"
      -P "${PROJECT_SOURCE_DIR}/packaging/release_archive.cmake"
    DEPENDS ${programs}
    COMMENT "Making the release archive ${name}.tar.xz"
    VERBATIM)
  set_property(GLOBAL PROPERTY GEN4_RELEASE_ARCHIVE "${PROJECT_BINARY_DIR}/${name}.tar.xz")
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL gen4_add_release_archive)
