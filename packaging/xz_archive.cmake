# gen4_xz_archive(<xz> <output> <what> COMMAND <tar writer>...): the tar
# stream the command writes, compressed into <output>, with the same bytes
# from any build: xz at level 9 on one thread (more threads cut the stream
# into blocks by the machine's count), with no options from the environment
# (XZ_OPT, XZ_DEFAULTS). The file appears whole or not at all; <what> names
# the archive when a step fails.
function(gen4_xz_archive xz output what)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "COMMAND")
  if(NOT EXISTS "${xz}")
    message(FATAL_ERROR "xz is needed to make the ${what} (Debian package xz-utils)")
  endif()
  get_filename_component(out_dir "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${out_dir}")
  execute_process(
    COMMAND ${ARG_COMMAND}
    COMMAND "${CMAKE_COMMAND}" -E env --unset=XZ_OPT --unset=XZ_DEFAULTS "${xz}" -9 -T1 -c
    OUTPUT_FILE "${output}.part"
    RESULTS_VARIABLE results)
  if(NOT results STREQUAL "0;0")
    file(REMOVE "${output}.part")
    message(FATAL_ERROR "the ${what}: ${ARG_COMMAND} | xz failed (${results})")
  endif()
  file(RENAME "${output}.part" "${output}")
endfunction()
