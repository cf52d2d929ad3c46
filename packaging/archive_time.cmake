# gen4_archive_time(<variable> <source dir> <git>): the time every entry of
# a release archive carries, in seconds since 1970: SOURCE_DATE_EPOCH;
# else, in a repository, the commit's; else, in a copy of the tree, the
# date of the changelog's latest entry, as the Debian package takes it.
include("${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake")
function(gen4_archive_time variable source_dir git)
  file(STRINGS "${source_dir}/packaging/changelog" signed REGEX "^ -- .*>  ")
  list(GET signed 0 latest)
  string(REGEX REPLACE "^ -- .*>  " "" when "${latest}")
  find_program(DATE date)
  gen4_source_date_epoch(epoch "${source_dir}" "${git}" "${DATE}" "${when}")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is no number of seconds: '${epoch}'")
  endif()
  set(${variable} "${epoch}" PARENT_SCOPE)
endfunction()
