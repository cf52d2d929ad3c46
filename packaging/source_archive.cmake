# The source package, made from what git tracks in the commit checked out:
#   cmake -DGIT=<git> -DXZ=<xz> -DSOURCE_DIR=<tree> -DPREFIX=gen4-<version>
#         -DOUTPUT=<file.tar.xz> -P source_archive.cmake
# Every file of the commit under PREFIX/, in git's order (sorted by name),
# owned by root, mode 0644 or 0755, with the commit's time, and a header
# naming the commit: the same bytes from any clone of it. Nothing of the
# working tree enters: no untracked file, no change not committed.
foreach(setting GIT XZ SOURCE_DIR PREFIX OUTPUT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "source_archive.cmake needs -D${setting}=...")
  endif()
endforeach()
if(NOT EXISTS "${GIT}")
  message(FATAL_ERROR "git is needed to make the source package (Debian package git)")
endif()

execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT top STREQUAL SOURCE_DIR)
  message(FATAL_ERROR "${SOURCE_DIR} is no git repository of its own: the source package is made from "
                      "the commit checked out in one")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(changed)
  message(NOTICE "Changes not committed are not in the source package:\n${changed}")
endif()

# The settings of git's that would change the bytes are given here,
# whatever the user's configuration says: modes from a umask of 022, no
# line-end conversion.
include("${CMAKE_CURRENT_LIST_DIR}/xz_archive.cmake")
gen4_xz_archive("${XZ}" "${OUTPUT}" "source package"
  COMMAND "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022 -c core.autocrlf=false -c core.eol=lf
    archive --format=tar "--prefix=${PREFIX}/" HEAD)
message(STATUS "source package: ${OUTPUT}")
