/*
 * Supplies the end-to-end tests with the table of programs they run and the shared checks on how a
 * run ended. A test picks a Program, starts it through launch in a scratch folder and passes the
 * Result to one of the two expectations, which compare exit status and both output streams.
 */
#include "expectations.h"

#include "generator/check_locations.h"
#include "generator/parameter_sets.h"

#include <cstdio>
#include <stdexcept>

namespace e2e {

const std::array<Program, 4>& programs() {
    // Built once, on the first call, so references handed out by program() stay valid between
    // tests. The file member is read as a C string, so each output_name needs a terminating zero.
    static const std::array<Program, 4> all{{
        {"gen4_4", GEN4_4_PATH, GEN4_4_SANITIZED_PATH, parameter_sets::gen4_4.output_name.data()},
        {"gen4_5", GEN4_5_PATH, GEN4_5_SANITIZED_PATH, parameter_sets::gen4_5.output_name.data()},
        {"gen4_6", GEN4_6_PATH, GEN4_6_SANITIZED_PATH, parameter_sets::gen4_6.output_name.data()},
        {"gen4_7", GEN4_7_PATH, GEN4_7_SANITIZED_PATH, parameter_sets::gen4_7.output_name.data()},
    }};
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
    // A failed ASSERT returns from this helper only; the calling test goes on to its own file
    // checks. After a signal, status holds the signal's number, not an exit code.
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    EXPECT_EQ(r.status, static_cast<int>(code));
    EXPECT_EQ(r.out, report(code, site));
    EXPECT_EQ(r.err, "");
}

void expect_silent_success(const Result& r) {
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    // Failure reports go to standard output, so printing it shows which check ended the run.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

Launch launch(const std::string& path, const ScratchDir& cwd) {
    Launch l;
    // Only the path is set; callers append arguments, as the strace runs do.
    l.argv = {path};
    l.dir = cwd.path();
    return l;
}

}  // namespace e2e
