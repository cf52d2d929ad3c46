# GoogleTest built here from its sources, for a target the host's own
# build of it does not serve (Windows, another architecture or word size);
# included where the tests are, so its targets land in their build folder.
set(GEN4_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built here for the target (Debian package googletest)")
if(NOT EXISTS "${GEN4_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${GEN4_GOOGLETEST_SOURCE} (Debian package googletest); "
                      "set GEN4_GOOGLETEST_SOURCE.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${GEN4_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL SYSTEM)
