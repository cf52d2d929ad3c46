# The release archive as a Windows user takes it (release_archive.sh):
# two builds of copies of the tree, the programs run under Wine from the
# unzipped archive.
get_property(programs GLOBAL PROPERTY GEN4_PROGRAMS)
add_test(NAME windows.release_archive
  COMMAND ${GEN4_SKIP_REPORTER} windows.release_archive -- sh "${CMAKE_CURRENT_SOURCE_DIR}/release_archive.sh"
    "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}" "${scratch}/release" "${CMAKE_CXX_COMPILER}"
    "gen4-${PROJECT_VERSION}-x86_64-windows" "${PROJECT_SOURCE_DIR}/tests/samples" "${CMAKE_CROSSCOMPILING_EMULATOR}"
    ${programs})
set_tests_properties(windows.release_archive PROPERTIES
  ENVIRONMENT "${wine_environment};GEN4_WERROR=$<BOOL:${GEN4_WERROR}>"
  FIXTURES_REQUIRED wine
  SKIP_RETURN_CODE 77
  TIMEOUT 900)
