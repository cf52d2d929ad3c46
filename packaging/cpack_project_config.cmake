# CPack reads this file for every generator, when it runs rather than when
# the project is configured: a commit made since then is the one packaged.
# The CPACK_GEN4_* values come from cmake/Gen4Packaging.cmake.

if(CPACK_INSTALLED_DIRECTORIES)
  # Only CPack's own source package copies directories; it would take the
  # working tree as it lies, with whatever is untracked in it.
  message(FATAL_ERROR "The source package is made from what git tracks, not by CPack: "
                      "cmake --build ${CPACK_GEN4_BINARY_DIR} --target source_archive")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The package's dependency on the C library comes from dpkg-shlibdeps;
  # without it CPack would make a package that declares none. Looked up
  # on PATH alone, where dpkg-shlibdeps looks for its own tools.
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps NO_CACHE NO_CMAKE_SYSTEM_PATH NO_CMAKE_ENVIRONMENT_PATH)
  if(NOT SHLIBDEPS_EXECUTABLE)
    message(FATAL_ERROR "dpkg-shlibdeps is not on PATH (Debian package dpkg-dev): "
                        "without it the package would declare no dependency on the C library")
  endif()
  # The archive is made again by dpkg-deb (packaging/debian_archive.cmake).
  find_program(CPACK_GEN4_DPKG_DEB dpkg-deb NO_CACHE NO_CMAKE_SYSTEM_PATH NO_CMAKE_ENVIRONMENT_PATH)
  if(NOT CPACK_GEN4_DPKG_DEB)
    message(FATAL_ERROR "dpkg-deb is not on PATH (Debian package dpkg): it makes the package's archive")
  endif()
endif()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  include("${CPACK_GEN4_SOURCE_DIR}/packaging/source_date_epoch.cmake")
  gen4_source_date_epoch(epoch "${CPACK_GEN4_SOURCE_DIR}" "${CPACK_GEN4_GIT}" "${CPACK_GEN4_DATE}"
                         "${CPACK_GEN4_CHANGELOG_DATE}")
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
