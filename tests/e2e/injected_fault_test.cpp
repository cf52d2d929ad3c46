// Faults the system cannot give on demand, injected into the real binary's
// system calls on its output file by strace: each host error of a write,
// a close and a create becomes its code, at the check that follows.
#include "expectations.h"
#include "generator/check_locations.h"
#include "requirements.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace e2e {
namespace {

struct Tracer {
    std::string path;  // empty when there is none
    bool installed = false;
    std::string why_not;  // why not
};

const Tracer& tracer() {
    static const Tracer found = [] {
        Tracer t;
        std::istringstream dirs(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const std::string candidate = dir + "/strace";
            if (access(candidate.c_str(), X_OK) == 0) {
                t.path = candidate;
                break;
            }
        }
        if (t.path.empty()) {
            t.why_not = "strace is not installed (Debian package strace)";
            return t;
        }
        t.installed = true;
        ScratchDir dir;
        Launch probe;
        probe.argv = {t.path, "-o", "/dev/null", "/bin/true"};
        probe.dir = dir.path();
        const Result r = run(probe);
        if (!r.exited || r.status != 0) {
            t.why_not = "strace cannot trace here (privilege: ptrace, CAP_SYS_PTRACE): " + r.err;
            t.path.clear();
        }
        return t;
    }();
    return found;
}

// The program run under strace, with `inject` applied to the system calls
// that name its output file (by its relative name, as the create gives it,
// and by its full path, as strace sees the descriptor).
Launch injected(const Program& p, const ScratchDir& dir, const std::string& inject) {
    Launch l = launch(tracer().path, dir);
    l.argv.insert(l.argv.end(),
                  {"-o", "/dev/null", "-e", "inject=" + inject, "-P", p.file, "-P", dir / p.file});
    const std::vector<std::string> command = command_for(p.path);
    l.argv.insert(l.argv.end(), command.begin(), command.end());
    return l;
}

#define REQUIRE_TRACER()                                \
    GEN4_REQUIRE(tracer().installed, tracer().why_not); \
    GEN4_REQUIRE_PRIVILEGE(!tracer().path.empty(), tracer().why_not)

struct Fault {
    const char* error;  // as strace names it
    unsigned code;      // 0: no failure
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.error << " -> " << f.code;
}

std::string case_name(const ::testing::TestParamInfo<Fault>& info) {
    return info.param.error;
}

// The write the faults are put on: the first whose buffer filled in the
// middle of a number, so that the rest of the number still reaches the
// file at the termination.
std::size_t write_filled_mid_number(const std::string& s) {
    for (std::size_t k = 1; k < write_count(s.size()); ++k) {
        if (rest_of_item(s, k).size() > 0 &&
            std::isdigit(static_cast<unsigned char>(s[k * chunk - 1])) != 0) {
            return k;
        }
    }
    return 0;
}

class WriteFault : public ::testing::TestWithParam<Fault> {};

TEST_P(WriteFault, LosesThatWriteAndEndsAtTheNextCheck) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    const std::string& s = sample(p);
    const std::size_t k = write_filled_mid_number(s);
    ASSERT_GT(k, 0U);
    ScratchDir dir;
    const Result r =
        run(injected(p, dir, std::string("write:error=") + GetParam().error + ":when=" + std::to_string(k)));
    if (GetParam().code == 0) {
        expect_silent_success(r);
        EXPECT_EQ(read_file(dir / p.file), s);
        return;
    }
    expect_failure(r, GetParam().code, site_after_write(s, k));
    EXPECT_EQ(read_file(dir / p.file), file_after_lost_write(s, k));
}

INSTANTIATE_TEST_SUITE_P(, WriteFault,
                         ::testing::Values(Fault{"EIO", 162}, Fault{"EBADF", 6}, Fault{"EACCES", 5},
                                           Fault{"EPERM", 5}, Fault{"EPIPE", 160}, Fault{"ENXIO", 152},
                                           Fault{"ENODEV", 152}, Fault{"ENOMEDIUM", 152}, Fault{"EROFS", 150},
                                           Fault{"ENOSPC", 101}, Fault{"EDQUOT", 101}, Fault{"EFBIG", 101},
                                           Fault{"EINVAL", 162}, Fault{"EMSGSIZE", 162}, Fault{"EINTR", 0}),
                         case_name);

TEST(WriteFaultAtTheClose, LosesTheLastWriteAndEndsAtTheCloseCheck) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    const std::string& s = sample(p);
    const std::size_t last = write_count(s.size());
    for (const Fault f : {Fault{"EIO", 162}, Fault{"ENOSPC", 101}}) {
        SCOPED_TRACE(f.error);
        ScratchDir dir;
        const Result r =
            run(injected(p, dir, std::string("write:error=") + f.error + ":when=" + std::to_string(last)));
        expect_failure(r, f.code, check_location::close);
        EXPECT_EQ(read_file(dir / p.file), s.substr(0, (last - 1) * chunk));
    }
}

// A disk that stays full: the termination's flush of the rest of the
// number fails too, and the file ends with the last write taken.
TEST(WriteFaultThatLasts, TerminationWritesNothingMore) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    const std::string& s = sample(p);
    const std::size_t k = write_filled_mid_number(s);
    ScratchDir dir;
    const Result r = run(injected(p, dir, "write:error=ENOSPC:when=" + std::to_string(k) + "+"));
    expect_failure(r, 101, site_after_write(s, k));
    EXPECT_EQ(read_file(dir / p.file), s.substr(0, (k - 1) * chunk));
}

// A write that takes nothing and reports no error is a full disk: the
// bytes are lost and the next check ends the run with 101, whether it
// happens once or every time after (never a write made again and again).
TEST(WriteTakingNothing, IsFewerBytesTakenOnceOrEveryTime) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    const std::string& s = sample(p);
    const std::size_t k = write_filled_mid_number(s);
    ASSERT_GT(k, 0U);
    struct Case {
        const char* when;
        std::string file;  // what the file holds at the end
    };
    const Case cases[] = {
        {"", file_after_lost_write(s, k)},
        {"+", s.substr(0, (k - 1) * chunk)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("when=") + std::to_string(k) + c.when);
        ScratchDir dir;
        Child child = start(injected(p, dir, "write:retval=0:when=" + std::to_string(k) + c.when));
        const Result r = wait(child, std::chrono::seconds{10});
        expect_failure(r, 101, site_after_write(s, k));
        EXPECT_EQ(read_file(dir / p.file), c.file);
    }
}

// Started with standard output closed, the program's file gets another
// number, so the report, though it has nowhere to go, never lands in the
// file. A shell closes the handle, as strace would open it again.
TEST(WriteFaultWithStandardOutputClosed, ReportNeverLandsInTheFile) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    const std::string& s = sample(p);
    const std::size_t k = write_filled_mid_number(s);
    ScratchDir dir;
    Launch l = injected(p, dir, "write:error=EIO:when=" + std::to_string(k));
    const auto command_words = static_cast<std::ptrdiff_t>(command_for(p.path).size());
    l.argv.insert(l.argv.end() - command_words, {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&-"});
    const Result r = run(l);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 162);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir / p.file), file_after_lost_write(s, k));
}

class CloseFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CloseFault, EndsAtTheCloseCheckWithTheWholeFileWritten) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    ScratchDir dir;
    const Result r = run(injected(p, dir, std::string("close:error=") + GetParam().error + ":when=1"));
    expect_failure(r, GetParam().code, check_location::close);
    EXPECT_EQ(read_file(dir / p.file), sample(p));
}

INSTANTIATE_TEST_SUITE_P(, CloseFault,
                         ::testing::Values(Fault{"EBADF", 6}, Fault{"ENOSPC", 101}, Fault{"EDQUOT", 101},
                                           Fault{"EIO", 162}, Fault{"EACCES", 162}, Fault{"EINVAL", 162},
                                           Fault{"EROFS", 150}, Fault{"ENXIO", 152}),
                         case_name);

class CreateFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CreateFault, EndsAtTheCreateCheckWithNoFile) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    ScratchDir dir;
    const Result r = run(injected(p, dir, std::string("openat:error=") + GetParam().error + ":when=1"));
    if (GetParam().code == 0) {
        expect_silent_success(r);
        EXPECT_EQ(read_file(dir / p.file), sample(p));
        return;
    }
    expect_failure(r, GetParam().code, check_location::create);
    EXPECT_FALSE(exists(dir / p.file));
}

INSTANTIATE_TEST_SUITE_P(, CreateFault,
                         ::testing::Values(Fault{"ENOENT", 3}, Fault{"ENOTDIR", 3}, Fault{"ENAMETOOLONG", 3},
                                           Fault{"ELOOP", 3}, Fault{"EMFILE", 4}, Fault{"ENFILE", 4},
                                           Fault{"EACCES", 5}, Fault{"EPERM", 5}, Fault{"EISDIR", 5},
                                           Fault{"ETXTBSY", 5}, Fault{"ENOSPC", 5}, Fault{"EDQUOT", 5},
                                           Fault{"EEXIST", 5}, Fault{"EINVAL", 5}, Fault{"EROFS", 150},
                                           Fault{"ENXIO", 152}, Fault{"ENODEV", 152}, Fault{"ENOMEDIUM", 152},
                                           Fault{"EIO", 162},
                                           // Interrupted: made again.
                                           Fault{"EINTR", 0}),
                         case_name);

// A break that arrives as the create's open returns, before the create
// is over, abandons it: what the open gave is closed before the run ends.
TEST(BreakAtTheCreate, ClosesWhatTheOpenGave) {
    REQUIRE_TRACER();
    const Program& p = program("gen4_6");
    ScratchDir dir;
    ScratchDir logs;
    const std::string log = logs / "trace";
    Launch l = launch(tracer().path, dir);
    l.argv.insert(l.argv.end(), {"-o", log, "-e", "trace=openat,close", "-e",
                                 "inject=openat:signal=SIGINT:when=1", "-P", p.file, "-P", dir / p.file});
    const std::vector<std::string> command = command_for(p.path);
    l.argv.insert(l.argv.end(), command.begin(), command.end());
    const Result r = run(l);
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    const std::string trace = read_file(log);
    std::smatch opened;
    ASSERT_TRUE(std::regex_search(
        trace, opened, std::regex(std::string("openat\\(AT_FDCWD, \"") + p.file + "\"[^\n]*\\) = ([0-9]+)")))
        << trace;
    EXPECT_NE(trace.find("close(" + opened[1].str() + ")"), std::string::npos) << "left open:\n" << trace;
}

}  // namespace
}  // namespace e2e
