# gen4_zip(<zip> <folder> <output> <epoch> [DOS]): every file under
# <folder> into the zip archive <output>, with the same bytes from any
# build: the names sorted (byte order), no folder entries, every file of
# the one time <epoch> (zip keeps local time: it runs in UTC), modes 0644,
# or 0755 for a file given the execute bit, whatever the umask made, and
# no extra fields (owners, Unix times). DOS marks the entries as made on
# MS-DOS, with its attributes alone, as FreeDOS's packages are.
function(gen4_zip zip folder output epoch)
  if(NOT EXISTS "${zip}")
    message(FATAL_ERROR "zip is needed to make ${output} (Debian package zip)")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
  list(SORT files COMPARE STRING CASE SENSITIVE)
  set(executable "")
  set(plain "")
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${folder}/${file}")
      message(FATAL_ERROR "${folder}/${file} is a link: a zip archive holds files alone")
    endif()
    if(file MATCHES "\\.(exe|EXE|COM)$")
      list(APPEND executable "${folder}/${file}")
    else()
      list(APPEND plain "${folder}/${file}")
    endif()
  endforeach()
  if(executable)
    file(CHMOD ${executable} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  endif()
  if(plain)
    file(CHMOD ${plain} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND touch -d "@${epoch}" ${executable} ${plain} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not set the files' time in ${folder}")
  endif()
  string(REPLACE ";" "\n" list "${files}")
  file(WRITE "${folder}.list" "${list}\n")
  set(dos "")
  if(ARGV4 STREQUAL "DOS")
    set(dos -k)
  endif()
  set(part "${folder}.part.zip")
  file(REMOVE "${part}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 --unset=ZIPOPT --unset=ZIP "${zip}" -q -9 -X -D ${dos} "${part}" -@
    WORKING_DIRECTORY "${folder}"
    INPUT_FILE "${folder}.list"
    RESULT_VARIABLE failed)
  file(REMOVE "${folder}.list")
  if(failed)
    file(REMOVE "${part}")
    message(FATAL_ERROR "zip failed (${failed}) on ${folder}")
  endif()
  file(RENAME "${part}" "${output}")
endfunction()
