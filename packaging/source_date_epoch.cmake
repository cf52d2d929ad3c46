# gen4_source_date_epoch(<variable> <source dir> <git> <date> <changelog date>)
# The time every file of a package or archive carries: SOURCE_DATE_EPOCH
# when it is set; else, in the sources' own repository (not one they were
# unpacked into), the commit's; else the date of the changelog's latest
# entry, as a copy of the tree has it. Empty when none can be had.
function(gen4_source_date_epoch variable source_dir git date changelog_date)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND EXISTS "${git}")
    execute_process(COMMAND "${git}" -C "${source_dir}" rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND top STREQUAL source_dir)
      execute_process(COMMAND "${git}" -C "${source_dir}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(epoch STREQUAL "" AND EXISTS "${date}" AND NOT changelog_date STREQUAL "")
    execute_process(COMMAND "${date}" -u -d "${changelog_date}" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(epoch "")
    endif()
  endif()
  set(${variable} "${epoch}" PARENT_SCOPE)
endfunction()
