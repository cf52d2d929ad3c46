# The family as a Debian package: `cpack -G DEB` in a build folder makes
# gen4_<version>_<architecture>.deb, which holds the four programs in
# /usr/bin and the manual page with its four names in /usr/share/man/man1.
#
# The package is made from the same install rules as `cmake --install`;
# only the manual pages differ. Debian's policy asks for them compressed
# with `gzip -9n`, so the package holds gen4.1.gz and links gen4_4.1.gz ...
# to it, while a plain install keeps gen4.1 and its links uncompressed.

include(GNUInstallDirs)

set(GEN4_PACKAGE_MAINTAINER "gen4 developers <gen4@example.org>" CACHE STRING
  "The Debian package's Maintainer field: a name and an e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gen4)
# The version is the project's, the summary its description.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${GEN4_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs are stripped; directories get 0755 whatever the umask
# of the one who builds the package (files get 0755 and 0644 from the
# install rules).
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GEN4_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C library the programs link is found by dpkg-shlibdeps when it is
# there (package dpkg-dev); without it the package declares no dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Four console programs, gen4_4, gen4_5, gen4_6 and gen4_7, each write one
text file in the current directory: a square symmetric matrix of
pseudo-random integer weights with zeros on the diagonal, the weight matrix
of a complete graph. A program writes the same bytes on every run.

A failed file operation ends a program with a one-line report and an exit
status that names the cause; the manual page gen4(1) lists them all.]=])

# Compresses the staged manual pages after CPack has installed them and
# before it makes the package.
find_program(GEN4_GZIP gzip)
set(compress_script "${PROJECT_BINARY_DIR}/Gen4CompressManPages.cmake")
file(CONFIGURE OUTPUT "${compress_script}" @ONLY CONTENT [=[
# Made by cmake/Gen4Packaging.cmake; CPack runs it on the staged files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT EXISTS "@GEN4_GZIP@")
  message(FATAL_ERROR "gzip is needed to compress the manual pages of a Debian package")
endif()
set(man_root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/@CMAKE_INSTALL_MANDIR@")
file(GLOB pages LIST_DIRECTORIES false "${man_root}/man*/*")
foreach(page IN LISTS pages)
  if(page MATCHES "\\.gz$")
    continue()
  endif()
  if(IS_SYMLINK "${page}")
    file(READ_SYMLINK "${page}" target)
    file(REMOVE "${page}")
    file(CREATE_LINK "${target}.gz" "${page}.gz" SYMBOLIC)
  else()
    execute_process(COMMAND "@GEN4_GZIP@" -9n "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not compress ${page}: ${failed}")
    endif()
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS "${compress_script}")

# A source package holds the sources, not the repository or build folders.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/")

include(CPack)
