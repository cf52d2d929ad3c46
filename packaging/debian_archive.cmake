# CPack runs this on the package it has made, before it copies it out. The
# package is made again with dpkg-deb from its own contents, so that it is
# the same byte for byte whatever the file system and the umask of the one
# who builds it:
# - every directory is 0755, every file 0755 when CPack gave it an execute
#   bit and 0644 otherwise (CPack takes a directory's mode as the umask
#   left it);
# - Installed-Size is counted as dpkg-gencontrol counts it, each file's
#   size rounded up to KiB, and 1 for each link and each directory, the
#   top one too (CPack adds up the sizes the file system gives, a
#   directory's among them);
# - every time is SOURCE_DATE_EPOCH when it is set, owners are root.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(tool FIND TOUCH)
  if(NOT EXISTS "${CPACK_GEN4_${tool}}")
    string(TOLOWER "${tool}" name)
    message(FATAL_ERROR "${name} was not found at the configure; the package's archive needs it")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE errors OUTPUT_VARIABLE output)
  if(failed)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command} failed (${failed}):\n${output}${errors}")
  elseif(errors)
    message(WARNING "${errors}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  run("${CPACK_GEN4_DPKG_DEB}" --raw-extract "${deb}" "${tree}")

  # Modes: the execute bits CPack gave decide between 0755 and 0644.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  set(installed_size 1) # the top folder
  foreach(entry IN LISTS entries)
    file(RELATIVE_PATH name "${tree}" "${entry}")
    set(counted TRUE)
    if(name STREQUAL "DEBIAN" OR name MATCHES "^DEBIAN/")
      set(counted FALSE)
    endif()
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target)
      string(LENGTH "${target}" size)
    elseif(IS_DIRECTORY "${entry}")
      file(CHMOD "${entry}" PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      set(size 1)
    else()
      file(SIZE "${entry}" size)
      # find prints the file when any execute bit is set.
      execute_process(COMMAND "${CPACK_GEN4_FIND}" "${entry}" -prune -perm /111
        OUTPUT_VARIABLE executable OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "find could not read the mode of ${entry}")
      endif()
      if(executable)
        file(CHMOD "${entry}" PERMISSIONS
          OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      else()
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      endif()
    endif()
    if(counted)
      if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        math(EXPR installed_size "${installed_size} + 1")
      else()
        math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
      endif()
    endif()
  endforeach()
  file(CHMOD "${tree}" PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n" fixed "${control}")
  if(fixed STREQUAL control AND NOT control MATCHES "\nInstalled-Size: ${installed_size}\n")
    message(FATAL_ERROR "the control file CPack made has no Installed-Size field:\n${control}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${fixed}")

  # dpkg-deb only lowers a time above SOURCE_DATE_EPOCH; every time is set
  # to it, links' own too.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    run("${CPACK_GEN4_FIND}" "${tree}" -exec "${CPACK_GEN4_TOUCH}" -h -d "@$ENV{SOURCE_DATE_EPOCH}" "{}" +)
  endif()
  file(REMOVE "${deb}")
  run("${CPACK_GEN4_DPKG_DEB}" --root-owner-group -Zgzip -z9 --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
