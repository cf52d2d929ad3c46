# The Windows release archive, a zip archive of the four programs with
# their documents as Windows text:
#   cmake -DZIP=<zip> -DGROFF=<groff> -DSTRIP=<strip> -DGIT=<git> -DSOURCE_DIR=<tree>
#         -DPROGRAMS=<program.exe;...> -DPAGE=<page> -DPREFIX=<name>
#         -DOUTPUT=<file.zip> -P windows_archive.cmake
# Everything under PREFIX/: the programs, stripped, beside README.txt,
# LICENSE.txt and MANUAL.txt (the manual page as plain text), each ASCII
# with CR LF; zip_archive.cmake makes the bytes the same from any build.
cmake_minimum_required(VERSION 3.25)
foreach(setting ZIP GROFF STRIP GIT SOURCE_DIR PROGRAMS PAGE PREFIX OUTPUT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "windows_archive.cmake needs -D${setting}=...")
  endif()
endforeach()
foreach(tool ZIP GROFF STRIP)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} is needed to make the Windows archive (Debian packages zip, groff-base, binutils-mingw-w64-x86-64)")
  endif()
endforeach()
include("${SOURCE_DIR}/packaging/archive_time.cmake")
include("${SOURCE_DIR}/packaging/dos_text.cmake")
include("${SOURCE_DIR}/packaging/zip_archive.cmake")
gen4_archive_time(epoch "${SOURCE_DIR}" "${GIT}")

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
set(stage "${out_dir}/windows-release-stage")
file(REMOVE_RECURSE "${stage}")
set(top "${stage}/${PREFIX}")
file(MAKE_DIRECTORY "${top}")

# The programs without their symbols; strip writes a new time into a
# program's header, the archive's time when the environment names one.
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
    "${STRIP}" --strip-all -o "${top}/${name}" "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()

# The page as a terminal shows it (its table through tbl), without the overstrikes and escapes a
# pager reads: plain ASCII lines.
execute_process(COMMAND "${GROFF}" -t -man -Tascii -P-cbou "${PAGE}"
  OUTPUT_FILE "${stage}/MANUAL.txt" RESULT_VARIABLE failed ERROR_VARIABLE warnings)
if(failed OR warnings)
  message(FATAL_ERROR "groff could not render ${PAGE}: ${warnings}")
endif()
gen4_dos_text("${stage}/MANUAL.txt" "${top}/MANUAL.txt")
gen4_dos_text("${SOURCE_DIR}/README.md" "${top}/README.txt")
gen4_dos_text("${SOURCE_DIR}/LICENSE" "${top}/LICENSE.txt")
file(REMOVE "${stage}/MANUAL.txt")

gen4_zip("${ZIP}" "${stage}" "${OUTPUT}" "${epoch}")
file(REMOVE_RECURSE "${stage}")
message(STATUS "Windows archive: ${OUTPUT}")
