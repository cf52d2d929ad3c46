// What a test does when the machine lacks a tool or a privilege it needs.
// In a CI run (CI set) the test fails, naming the Debian package or the
// privilege; elsewhere it is skipped with the reason, and the reason is
// added to the list that the test run prints at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace requirements {

inline bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

// Adds "test: reason" to the file GEN4_SKIP_LOG names, if any.
inline void note_skip(const std::string& reason) {
    const char* log = std::getenv("GEN4_SKIP_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream(log, std::ios::app)
        << (test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() + ": "
                            : std::string())
        << reason << "\n";
}

}  // namespace requirements

// Ends the test unless `available`: a failure in CI, else a skip.
#define GEN4_REQUIRE(available, reason)                    \
    do {                                                   \
        if (!(available)) {                                \
            const std::string gen4_why = (reason);         \
            if (::requirements::in_ci()) {                 \
                FAIL() << gen4_why << " (required in CI)"; \
            }                                              \
            ::requirements::note_skip(gen4_why);           \
            GTEST_SKIP() << gen4_why;                      \
        }                                                  \
    } while (false)
