# Skips that say why. Every test that skips leaves "test: reason" in one
# list in the build folder, and CTest prints the list when the tests have
# run (never after a listing such as --show-only, whose output must stay
# what it is).
#
# Sets, in the including scope:
#   GEN4_SKIP_LOG       the list
#   GEN4_SKIP_REPORTER  a command prefix, `${GEN4_SKIP_REPORTER} <test> [--gtest] -- <command>...`,
#                       that adds the reasons of a command's skip to the list
#                       (see report_skip.sh), for commands that cannot add
#                       them themselves.
find_program(GEN4_BASH bash REQUIRED)
set(GEN4_SKIP_LOG "${PROJECT_BINARY_DIR}/skipped-tests.txt")
set(GEN4_SKIP_REPORTER "${GEN4_BASH}" "${CMAKE_CURRENT_LIST_DIR}/report_skip.sh" "${GEN4_SKIP_LOG}")
set(GEN4_SKIP_SUMMARY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/skip_summary.cmake")
configure_file("${CMAKE_CURRENT_LIST_DIR}/CTestCustom.cmake.in" "${PROJECT_BINARY_DIR}/CTestCustom.cmake" @ONLY)
