# CPack runs this after it has installed the files and before it makes the
# package: it compresses the staged manual pages as Debian's policy asks
# (gzip -9n, a link's name and target with .gz) and adds the copyright
# file and the changelog, which belong to the Debian package alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT EXISTS "${CPACK_GEN4_GZIP}")
  message(FATAL_ERROR "gzip is needed to compress the manual pages and the changelog of a Debian package")
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
function(compress file)
  execute_process(COMMAND "${CPACK_GEN4_GZIP}" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${file}: ${failed}")
  endif()
endfunction()

file(GLOB pages LIST_DIRECTORIES false "${root}/${CPACK_GEN4_MANDIR}/man*/*")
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

# The copyright file and the changelog as the configure made them (the
# changelog's latest entry signed by the package's maintainer). Their
# modes, and every other mode in the package, are set when the archive is
# made (debian_archive.cmake).
set(doc "${root}/${CPACK_GEN4_DOCDIR}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_GEN4_STAGED}/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_GEN4_STAGED}/changelog" "${doc}/changelog")
compress("${doc}/changelog")
