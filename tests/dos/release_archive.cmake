# The release archive as a DOS user takes it (release_archive.sh): two
# builds of copies of the tree, the programs run in DOSBox from a disk
# that holds the unzipped BIN/.
add_test(NAME dos.release_archive
  COMMAND ${GEN4_SKIP_REPORTER} dos.release_archive -- sh "${CMAKE_CURRENT_SOURCE_DIR}/release_archive.sh"
    "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/scratch/release" "${CMAKE_CXX_COMPILER}"
    "gen4-${PROJECT_VERSION}-dos" "${PROJECT_VERSION}" "${PROJECT_SOURCE_DIR}/tests/samples" ${programs})
set_tests_properties(dos.release_archive PROPERTIES
  ENVIRONMENT "GEN4_WERROR=$<BOOL:${GEN4_WERROR}>"
  SKIP_RETURN_CODE 77
  TIMEOUT 600)
