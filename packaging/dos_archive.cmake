# The MS-DOS release archive, a FreeDOS package:
#   cmake -DZIP=<zip> -DGIT=<git> -DSOURCE_DIR=<tree> -DPROGRAMS=<program.com;...>
#         -DNAME=<package> -DVERSION=<version> -DDESCRIPTION=<summary>
#         -DMAINTAINER=<name and address> -DHOMEPAGE=<url or nothing>
#         -DOUTPUT=<file.zip> -P dos_archive.cmake
# APPINFO/NAME.LSM, the package's description; BIN/, the programs;
# DOC/NAME/, README.TXT and LICENSE.TXT: 8.3 names in capitals, the texts
# ASCII with CR LF, paths relative to the installation's folder.
# zip_archive.cmake makes the bytes the same from any build.
cmake_minimum_required(VERSION 3.25)
foreach(setting ZIP GIT SOURCE_DIR PROGRAMS NAME VERSION DESCRIPTION MAINTAINER HOMEPAGE OUTPUT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "dos_archive.cmake needs -D${setting}=...")
  endif()
endforeach()
string(LENGTH "${NAME}" length)
if(NOT NAME MATCHES "^[A-Z0-9_]+$" OR length GREATER 8)
  message(FATAL_ERROR "${NAME}: a FreeDOS package's name is 1 to 8 of A-Z, 0-9 and _")
endif()
include("${SOURCE_DIR}/packaging/archive_time.cmake")
include("${SOURCE_DIR}/packaging/dos_text.cmake")
include("${SOURCE_DIR}/packaging/zip_archive.cmake")
gen4_archive_time(epoch "${SOURCE_DIR}" "${GIT}")

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
set(stage "${out_dir}/dos-release-stage")
file(REMOVE_RECURSE "${stage}")
set(package "${stage}/package")
file(MAKE_DIRECTORY "${package}/APPINFO" "${package}/BIN" "${package}/DOC/${NAME}")

foreach(program IN LISTS PROGRAMS)
  get_filename_component(file "${program}" NAME)
  string(TOUPPER "${file}" file)
  string(LENGTH "${file}" length)
  if(NOT file MATCHES "^[A-Z0-9_]+\\.COM$" OR length GREATER 12)
    message(FATAL_ERROR "${program}: no DOS name (8.3)")
  endif()
  file(COPY_FILE "${program}" "${package}/BIN/${file}")
endforeach()
gen4_dos_text("${SOURCE_DIR}/README.md" "${package}/DOC/${NAME}/README.TXT")
gen4_dos_text("${SOURCE_DIR}/LICENSE" "${package}/DOC/${NAME}/LICENSE.TXT")

# The description: its fields from the project's own settings and
# LICENSE (its first line names the terms, its copyright line the
# authors); the date is the archive's time.
file(STRINGS "${SOURCE_DIR}/LICENSE" license_lines)
list(GET license_lines 0 terms)
set(authors "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) [0-9]+ (.+)$")
    set(authors "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(authors STREQUAL "")
  message(FATAL_ERROR "${SOURCE_DIR}/LICENSE has no line 'Copyright (c) <year> <holders>'")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP entered "%Y-%m-%d" UTC)
string(TOLOWER "${NAME}" title)
set(lsm "Begin3\nTitle: ${title}\nVersion: ${VERSION}\nEntered-date: ${entered}\n")
string(APPEND lsm "Description: ${DESCRIPTION}\nKeywords: matrix, graph, generator\n")
string(APPEND lsm "Author: ${authors}\nMaintained-by: ${MAINTAINER}\n")
if(NOT HOMEPAGE STREQUAL "")
  string(APPEND lsm "Primary-site: ${HOMEPAGE}\n")
endif()
string(APPEND lsm "Platforms: DOS\nCopying-policy: ${terms}\nEnd\n")
file(WRITE "${stage}/lsm" "${lsm}")
gen4_dos_text("${stage}/lsm" "${package}/APPINFO/${NAME}.LSM")
file(REMOVE "${stage}/lsm")

gen4_zip("${ZIP}" "${package}" "${OUTPUT}" "${epoch}" DOS)
file(REMOVE_RECURSE "${stage}")
message(STATUS "MS-DOS archive: ${OUTPUT}")
