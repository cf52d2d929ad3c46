# The family as a Debian package: `cpack -G DEB` in a build folder makes
# gen4_<version>_<architecture>.deb, which holds the programs in /usr/bin
# (CMAKE_INSTALL_BINDIR), the manual page with a name for each program in
# /usr/share/man/man1, and the licence (copyright) and the changelog in
# /usr/share/doc/gen4. `cmake --build <folder> --target source_archive`
# makes the source package, gen4-<version>.tar.xz, the commit under
# gen4-<version>/.
#
# The package is made from the same install rules as `cmake --install`;
# only the manual pages and the documents differ. Debian's policy asks for
# them compressed with `gzip -9n`, so the package holds gen4_4.1.gz and links
# gen4_5.1.gz ... to it, while a plain install keeps gen4_4.1 and its links
# uncompressed; the copyright file and the changelog are Debian's own and go
# into the package alone.
#
# Two builds of one commit make the same package byte for byte, whatever
# their folders, times, file systems and umasks: every time in the package
# is SOURCE_DATE_EPOCH, which, when the environment does not set it, is the
# time of the commit checked out, or without a repository the date of the
# changelog's latest entry; dpkg-deb makes the archive again with modes and
# the installed size that depend on nothing else (packaging/).

include(GNUInstallDirs)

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
# The changelog the package holds: the latest entry is signed by the
# package's maintainer, the older ones as they were.
file(READ "${packaging}/changelog" changelog)
string(FIND "${changelog}" "\n -- " trailer)
if(trailer LESS 0)
  message(FATAL_ERROR "${packaging}/changelog: the latest entry has no trailer ' -- <name> <address>  <date>'")
endif()
math(EXPR trailer "${trailer} + 5")
string(SUBSTRING "${changelog}" 0 ${trailer} before)
string(SUBSTRING "${changelog}" ${trailer} -1 after)
string(FIND "${after}" ">  " date_at)
math(EXPR date_at "${date_at} + 1")
string(SUBSTRING "${after}" ${date_at} -1 after)
file(WRITE "${staged}/changelog" "${before}${GEN4_PACKAGE_MAINTAINER}${after}")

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
# Installed programs are stripped.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GEN4_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C library the programs link is found by dpkg-shlibdeps (package
# dpkg-dev); without it the package is refused (cpack_project_config.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(GEN4_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GEN4_PACKAGE_HOMEPAGE}")
endif()

# The extended description names every program built, from the one list.
get_property(programs GLOBAL PROPERTY GEN4_PROGRAMS)
list(LENGTH programs count)
set(count_words one two three four five six seven eight nine ten eleven twelve)
if(count LESS_EQUAL 12)
  math(EXPR index "${count} - 1")
  list(GET count_words ${index} count_word)
else()
  set(count_word "${count}")
endif()
string(SUBSTRING "${count_word}" 0 1 initial)
string(TOUPPER "${initial}" initial)
string(SUBSTRING "${count_word}" 1 -1 rest)
set(named "${programs}")
list(POP_BACK named last)
string(JOIN ", " named ${named})
if(count EQUAL 1)
  set(opening "One console program, ${last}, writes")
else()
  set(opening "${initial}${rest} console programs, ${named} and ${last}, each write")
endif()
# Its first paragraph wrapped at 72 columns.
string(REPLACE " " ";" words "${opening} one text file in the current directory: a square symmetric matrix of pseudo-random integer weights with zeros on the diagonal, the weight matrix of a complete graph. A program writes the same bytes on every run.")
set(paragraph "")
set(line "")
foreach(word IN LISTS words)
  string(LENGTH "${line} ${word}" width)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(width GREATER 72)
    string(APPEND paragraph "${line}\n")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
string(APPEND paragraph "${line}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${paragraph}

A failed file operation ends a program with a one-line report and an exit
status that names the cause; the manual page, under each program's name,
lists them all.")

# The scripts CPack runs, in packaging/: the settings it reads when it runs
# (the time of the package, the tools a Debian package needs), the
# documents added to the staged files, and the archive made again from
# them. They find what they need in these CPACK_GEN4_* values.
find_package(Git QUIET)
find_program(GEN4_DATE date)
find_program(GEN4_GZIP gzip)
find_program(GEN4_FIND find)
find_program(GEN4_TOUCH touch)
find_program(GEN4_XZ xz)
set(CPACK_GEN4_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_GEN4_BINARY_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_GEN4_GIT "${GIT_EXECUTABLE}")
set(CPACK_GEN4_DATE "${GEN4_DATE}")
set(CPACK_GEN4_GZIP "${GEN4_GZIP}")
set(CPACK_GEN4_FIND "${GEN4_FIND}")
set(CPACK_GEN4_TOUCH "${GEN4_TOUCH}")
set(CPACK_GEN4_CHANGELOG_DATE "${GEN4_CHANGELOG_DATE}")
set(CPACK_GEN4_STAGED "${staged}")
set(CPACK_GEN4_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_GEN4_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_PROJECT_CONFIG_FILE "${packaging}/cpack_project_config.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${packaging}/debian_documents.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${packaging}/debian_archive.cmake")

# The source package, gen4-<version>.tar.xz in the build folder, from the
# commit checked out: `cmake --build <folder> --target source_archive`.
# CPack's own (`cpack --config CPackSourceConfig.cmake`) is refused.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}")
add_custom_target(source_archive
  COMMAND "${CMAKE_COMMAND}" "-DGIT=${GIT_EXECUTABLE}" "-DXZ=${GEN4_XZ}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DPREFIX=${CPACK_SOURCE_PACKAGE_FILE_NAME}"
    "-DOUTPUT=${PROJECT_BINARY_DIR}/${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.xz"
    -P "${packaging}/source_archive.cmake"
  COMMENT "Making ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.xz from the commit checked out"
  VERBATIM)

include(CPack)
