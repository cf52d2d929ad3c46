# A whole release, made by the `release` preset into its build folder: the
# static amd64 build on musl, the Windows build and the MS-DOS build, each
# configured without its tests in a folder of its own below this one and
# made into its release archive (its target release_archive); then the
# three archives side by side here, with SHA256SUMS over them, in the
# format `sha256sum -c` reads. Every build is of this source tree, so the
# archives are those the three builds' own targets make.
include(ExternalProject)

find_program(GEN4_SHA256SUM sha256sum REQUIRED DOC "sha256sum, for SHA256SUMS (Debian package coreutils)")

# Each build: its name, its toolchain file, its build type, its switch of
# the tests and the archive's name.
set(gen4_release_builds
  "static;x86_64-linux-musl.cmake;Release;BUILD_TESTING;gen4-${PROJECT_VERSION}-x86_64-linux-musl.tar.xz"
  "windows;mingw-w64-x86_64.cmake;Release;GEN4_WINDOWS_TESTS;gen4-${PROJECT_VERSION}-x86_64-windows.zip"
  "dos;dos-i386.cmake;MinSizeRel;GEN4_DOS_TESTS;gen4-${PROJECT_VERSION}-dos.zip")
# The packages' maintainer and home page, when given here, reach them all.
set(forwarded "")
foreach(setting GEN4_PACKAGE_MAINTAINER GEN4_PACKAGE_HOMEPAGE)
  if(DEFINED ${setting})
    list(APPEND forwarded "-D${setting}=${${setting}}")
  endif()
endforeach()
set(archives "")
set(made "")
set(count 0)
list(LENGTH gen4_release_builds length)
while(count LESS length)
  list(SUBLIST gen4_release_builds ${count} 5 build_line)
  math(EXPR count "${count} + 5")
  list(GET build_line 0 build)
  list(GET build_line 1 toolchain)
  list(GET build_line 2 type)
  list(GET build_line 3 tests)
  list(GET build_line 4 archive)
  set(folder "${PROJECT_BINARY_DIR}/${build}")
  ExternalProject_Add(release_${build}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${folder}"
    PREFIX "${PROJECT_BINARY_DIR}/steps/${build}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}" "-DCMAKE_BUILD_TYPE=${type}"
      -DBUILD_TESTING=OFF "-D${tests}=OFF" "-DGEN4_WERROR=${GEN4_WERROR}"
      ${forwarded}
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${folder}" --target release_archive
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${folder}/${archive}"
    INSTALL_COMMAND "${CMAKE_COMMAND}" -E copy "${folder}/${archive}" "${PROJECT_BINARY_DIR}/${archive}"
    USES_TERMINAL_BUILD ON)
  list(APPEND archives "${archive}")
  list(APPEND made release_${build})
endwhile()

add_custom_target(release ALL
  COMMAND "${CMAKE_COMMAND}" "-DSHA256SUM=${GEN4_SHA256SUM}" "-DFOLDER=${PROJECT_BINARY_DIR}" "-DARCHIVES=${archives}"
    -P "${PROJECT_SOURCE_DIR}/packaging/checksums.cmake"
  DEPENDS ${made}
  COMMENT "SHA256SUMS over the archives"
  VERBATIM)
