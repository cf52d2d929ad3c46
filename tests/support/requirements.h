// What a test does when the machine lacks a tool or a privilege it needs.
// A missing tool fails the test in a CI run (CI set), naming the Debian
// package; a missing privilege fails it only when GEN4_STRICT asks for
// every test to run (our own CI sets it; a distribution's CI, which sets
// CI and runs as an ordinary user, does not). Otherwise the test is skipped:
// the reason is printed as a "SKIPPED: " line and added to the list that
// the test run prints at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace requirements {

inline bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

// GEN4_STRICT set and not 0.
inline bool strict() {
    const char* value = std::getenv("GEN4_STRICT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// Prints the reason and adds "test: reason" to the file GEN4_SKIP_LOG
// names, if any, the test under CTest's name of it (GEN4_TEST_PREFIX and
// the case's own).
inline void note_skip(const std::string& reason) {
    std::printf("SKIPPED: %s\n", reason.c_str());
    std::fflush(stdout);
    const char* log = std::getenv("GEN4_SKIP_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    const char* prefix = std::getenv("GEN4_TEST_PREFIX");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream(log, std::ios::app)
        << (test != nullptr ? std::string(prefix != nullptr ? prefix : "") + test->test_suite_name() + "." +
                                  test->name() + ": "
                            : std::string())
        << reason << "\n";
}

}  // namespace requirements

// Ends the test unless `available`, for want of `reason` (a failure when
// `must_run`, else a skip).
#define GEN4_REQUIRE_OR(available, reason, must_run, because) \
    do {                                                      \
        if (!(available)) {                                   \
            const std::string gen4_why = (reason);            \
            if (must_run) {                                   \
                FAIL() << gen4_why << " (" because ")";       \
            }                                                 \
            ::requirements::note_skip(gen4_why);              \
            GTEST_SKIP() << gen4_why;                         \
        }                                                     \
    } while (false)

// A tool the test needs: `reason` names its Debian package.
#define GEN4_REQUIRE(available, reason) \
    GEN4_REQUIRE_OR(available, reason, ::requirements::in_ci(), "required in CI")

// A privilege the test needs (mounting, tracing, a pseudo-terminal).
#define GEN4_REQUIRE_PRIVILEGE(available, reason) \
    GEN4_REQUIRE_OR(available, reason, ::requirements::strict(), "required with GEN4_STRICT set")
