// The program's own writes and closes on its output file, as a preloaded
// logger sees them: how many writes a character device gets, and a close
// the system interrupts after it has released the descriptor; writes the
// system takes in parts.
#include "expectations.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

struct Call {
    std::string name;  // "write" or "close"
    int fd;
    std::string path;  // "-" when the descriptor named nothing
};

std::vector<Call> calls_of(const std::string& log) {
    std::vector<Call> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        Call c;
        fields >> c.name >> c.fd >> c.path;
        calls.push_back(c);
    }
    return calls;
}

std::size_t count(const std::vector<Call>& calls, const std::string& name, const std::string& path) {
    std::size_t n = 0;
    for (const Call& c : calls) {
        n += c.name == name && c.path == path ? 1U : 0U;
    }
    return n;
}

Launch logged(const Program& p, const ScratchDir& dir) {
    Launch l = launch(p.path, dir);
    l.extra_env = {"LD_PRELOAD=" GEN4_CALL_LOG_PRELOAD};
    return l;
}

// On a character device every statement is flushed at its end: the
// first line, each value with its blank, each row's line end, and what
// the close finds left (nothing).
TEST(CharacterDeviceOutput, EveryStatementIsOneWrite) {
    struct Case {
        const char* program;
        std::size_t writes;
    };
    for (const Case c : {Case{"gen4_4", 112}, Case{"gen4_5", 242}}) {
        SCOPED_TRACE(c.program);
        const Program& p = program(c.program);
        ScratchDir dir;
        ASSERT_EQ(symlink("/dev/null", (dir / p.file).c_str()), 0);
        const Result r = run(logged(p, dir));
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
        const std::vector<Call> calls = calls_of(r.err);
        EXPECT_EQ(count(calls, "write", "/dev/null"), c.writes) << r.err;
    }
}

// A close that released the descriptor and then reports EINTR is done: it
// is not made again, which could only close a stranger or fail. So for
// the output file's close, and for every close the program makes.
TEST(InterruptedClose, IsNotMadeAgain) {
    const Program& p = program("gen4_6");
    for (const std::string& interrupted : {std::string(p.file), std::string("*")}) {
        SCOPED_TRACE("interrupted: " + interrupted);
        ScratchDir dir;
        Launch l = logged(p, dir);
        l.extra_env.push_back("GEN4_INTERRUPTED_CLOSE=" + interrupted);
        const Result r = run(l);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(dir / p.file), sample(p));
        const std::vector<Call> calls = calls_of(r.err);
        EXPECT_EQ(count(calls, "close", dir / p.file), 1U) << r.err;
        EXPECT_EQ(count(calls, "close", "-"), 0U) << "a close of a number that named nothing:\n" << r.err;
    }
}

// A write the system takes only part of is finished from where it stopped:
// with every write on the file taking at most a few bytes, each write of
// the stream is several, and the file is the sample all the same.
TEST(ShortWrites, AreFinishedFromWhereTheyStopped) {
    const Program& p = program("gen4_6");
    for (const char* limit : {"1", "50", "127"}) {
        SCOPED_TRACE(std::string("at most ") + limit + " bytes a write");
        ScratchDir dir;
        Launch l = logged(p, dir);
        l.extra_env.push_back(std::string("GEN4_SHORT_WRITES=") + limit);
        const Result r = run(l);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
        const std::string file = read_file(dir / p.file);
        const auto differ = std::mismatch(file.begin(), file.end(), sample(p).begin(), sample(p).end());
        EXPECT_TRUE(file == sample(p))
            << "the file (" << file.size() << " bytes) differs from the sample from byte "
            << (differ.first - file.begin());
        EXPECT_GT(count(calls_of(r.err), "write", dir / p.file), write_count(sample(p).size()))
            << "the writes were taken in parts";
    }
}

}  // namespace
}  // namespace e2e
