/*
 * Finds the built programs and their samples for the tests, and checks a finished run's exit,
 * status and two output streams.
 */
#include "expectations.h"

#include "built_programs.h"
#include "generator/check_locations.h"
#include "generator/parameter_sets.h"

#include <cstdio>
#include <stdexcept>

namespace e2e {

std::span<const Program> programs() {
    // Built at the first call and kept until exit, so the references `program` returns stay valid.
    static const auto all = std::to_array<Program>({GEN4_BUILT_PROGRAMS});
    return all;
}

const Program& program(const std::string& name) {
    for (const Program& p : programs()) {
        if (name == p.name) {
            return p;
        }
    }
    throw std::invalid_argument("no program " + name);
}

const std::string& sample(const Program& p) {
    return oracle::sample(p.file);
}

void expect_failure(const Result& r, unsigned code, std::uint16_t site) {
    // A failed ASSERT leaves only this function and the caller goes on; after a signal `status`
    // holds its number, not an exit code.
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    EXPECT_EQ(r.status, static_cast<int>(code));
    EXPECT_EQ(r.out, report(code, site));
    EXPECT_EQ(r.err, "");
}

void expect_silent_success(const Result& r) {
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    // On failure this shows the output too, where a run-time error's report gives code and place.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

Launch launch(const std::string& path, const ScratchDir& cwd) {
    Launch l;
    l.argv = {path};
    l.dir = cwd.path();
    return l;
}

}  // namespace e2e
