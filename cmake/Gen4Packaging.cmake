# The family as a Debian package: `cpack -G DEB` in a build folder makes
# gen4_<version>_<architecture>.deb, which holds the four programs in
# /usr/bin, the manual page with its four names in /usr/share/man/man1, and
# the licence (copyright) and the changelog in /usr/share/doc/gen4.
# `cpack --config CPackSourceConfig.cmake` makes the source package,
# gen4-<version>.tar.xz, the tree under gen4-<version>/.
#
# The package is made from the same install rules as `cmake --install`;
# only the manual pages and the documents differ. Debian's policy asks for
# them compressed with `gzip -9n`, so the package holds gen4_4.1.gz and links
# gen4_5.1.gz ... to it, while a plain install keeps gen4_4.1 and its links
# uncompressed; the copyright file and the changelog are Debian's own and go
# into the package alone.
#
# Two builds of one commit make the same package byte for byte, whatever
# their folders and times: every time in the package is SOURCE_DATE_EPOCH,
# which, when the environment does not set it, is the time of the commit
# checked out, or without a repository the date of the changelog's latest
# entry.

include(GNUInstallDirs)

set(GEN4_PACKAGE_MAINTAINER "gen4 developers <gen4@example.org>" CACHE STRING
  "The Debian package's Maintainer field: a name and an e-mail address")

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(staged "${PROJECT_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${staged}")

# The changelog's latest entry is this version; its date is the fallback
# time of the package.
file(STRINGS "${packaging}/changelog" changelog_lines)
list(GET changelog_lines 0 latest_entry)
if(NOT latest_entry MATCHES "^gen4 \\(([^)]+)\\) ")
  message(FATAL_ERROR "${packaging}/changelog does not begin with an entry 'gen4 (<version>) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The latest entry of ${packaging}/changelog is for ${CMAKE_MATCH_1}, "
                      "the project's version is ${PROJECT_VERSION}: add an entry for it")
endif()
set(GEN4_CHANGELOG_DATE "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*>  (.+)$")
    set(GEN4_CHANGELOG_DATE "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()

# The copyright file in Debian's machine-readable format, with the terms of
# LICENSE: its holders from the copyright line, its text after that line.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" license_lines)
set(GEN4_COPYRIGHT_HOLDERS "")
set(GEN4_LICENSE_TEXT "")
set(in_terms FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(GEN4_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
    set(in_terms TRUE)
  elseif(in_terms)
    if(line STREQUAL "")
      string(APPEND GEN4_LICENSE_TEXT " .\n")
    else()
      string(APPEND GEN4_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT GEN4_COPYRIGHT_HOLDERS)
  message(FATAL_ERROR "${PROJECT_SOURCE_DIR}/LICENSE has no line 'Copyright (c) <year> <holders>'")
endif()
# The text begins after the blank line that follows the copyright line.
string(REGEX REPLACE "^ \\.\n" "" GEN4_LICENSE_TEXT "${GEN4_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" GEN4_LICENSE_TEXT "${GEN4_LICENSE_TEXT}")
configure_file("${packaging}/copyright.in" "${staged}/copyright" @ONLY)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gen4)
# The version is the project's, the summary its description.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${GEN4_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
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
status that names the cause; the manual page, under each program's name,
lists them all.]=])

# Settings of one generator, and the time of the package, made when CPack
# runs rather than when the project is configured: a commit made since
# then is the one packaged.
find_package(Git QUIET)
find_program(GEN4_DATE date)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/Gen4CPackOptions.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" @ONLY CONTENT [=[
# Made by cmake/Gen4Packaging.cmake; CPack reads it for every generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  # The sources' own repository only, not one they were unpacked into.
  if(EXISTS "@GIT_EXECUTABLE@")
    execute_process(COMMAND "@GIT_EXECUTABLE@" -C "@PROJECT_SOURCE_DIR@" rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND top STREQUAL "@PROJECT_SOURCE_DIR@")
      execute_process(COMMAND "@GIT_EXECUTABLE@" -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch AND EXISTS "@GEN4_DATE@" AND NOT "@GEN4_CHANGELOG_DATE@" STREQUAL "")
    execute_process(COMMAND "@GEN4_DATE@" -d "@GEN4_CHANGELOG_DATE@" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(epoch "")
    endif()
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
]=])

# After CPack has installed the files and before it makes the package:
# compresses the staged manual pages and adds the copyright file and the
# changelog.
find_program(GEN4_GZIP gzip)
set(compress_script "${PROJECT_BINARY_DIR}/Gen4DebianDocuments.cmake")
file(CONFIGURE OUTPUT "${compress_script}" @ONLY CONTENT [=[
# Made by cmake/Gen4Packaging.cmake; CPack runs it on the staged files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT EXISTS "@GEN4_GZIP@")
  message(FATAL_ERROR "gzip is needed to compress the manual pages and the changelog of a Debian package")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
function(compress file)
  execute_process(COMMAND "@GEN4_GZIP@" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${file}: ${failed}")
  endif()
endfunction()

file(GLOB pages LIST_DIRECTORIES false "${root}/@CMAKE_INSTALL_MANDIR@/man*/*")
foreach(page IN LISTS pages)
  if(page MATCHES "\\.gz$")
    continue()
  endif()
  if(IS_SYMLINK "${page}")
    file(READ_SYMLINK "${page}" target)
    file(REMOVE "${page}")
    file(CREATE_LINK "${target}.gz" "${page}.gz" SYMBOLIC)
  else()
    compress("${page}")
  endif()
endforeach()

set(doc "${root}/share/doc/@CPACK_PACKAGE_NAME@")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "@staged@/copyright" "${doc}/copyright")
file(COPY_FILE "@packaging@/changelog" "${doc}/changelog")
compress("${doc}/changelog")
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${root}/share/doc" "${doc}" PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
]=])
set(CPACK_PRE_BUILD_SCRIPTS "${compress_script}")

# The source package: the tree under gen4-<version>/ in one archive, without
# the repository, the build folders or the files the programs write when run
# in the top folder.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" top "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  "^${top}/\\.git(/|$)"
  "^${top}/build[^/]*(/|$)"
  "^${top}/[^/]*\\.tst$")

include(CPack)
