// A keyboard break in the few calls after the file services last looked
// for one, raised there by a preloaded helper: the program still ends with
// 255 in silence, and a create that would block on a FIFO nobody opens is
// not begun.
#include "expectations.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace e2e {
namespace {

struct Window {
    const char* place;  // GEN4_BREAK_IN
    bool fifo;          // the output file a FIFO nobody opens
    bool file_written;  // the program's file whole at the end; else none
};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.place << (w.fifo ? " on a FIFO" : "");
}

class BreakInAWindow : public ::testing::TestWithParam<Window> {};

TEST_P(BreakInAWindow, EndsWith255InSilence) {
    const Window& w = GetParam();
    const Program& p = program("gen4_4");
    ScratchDir dir;
    if (w.fifo) {
        ASSERT_EQ(mkfifo((dir / p.file).c_str(), 0600), 0);
    }
    Launch l = launch(p.path, dir);
    l.extra_env = {"LD_PRELOAD=" GEN4_BREAK_IN_WINDOW_PRELOAD, std::string("GEN4_BREAK_IN=") + w.place};
    Child child = start(l);
    const Result r = wait(child, std::chrono::milliseconds{5000});
    ASSERT_FALSE(r.timed_out) << "still running 5 s after its start: the break was not taken";
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    if (w.fifo) {
        EXPECT_TRUE(std::filesystem::is_fifo(dir / p.file));
    } else if (w.file_written) {
        EXPECT_EQ(read_file(dir / p.file), sample(p));
    } else {
        EXPECT_FALSE(exists(dir / p.file)) << "the create was made";
    }
}

// In a create, between its look at the breaks recorded and the open; as
// SIGINT's disposition goes back at the end of a run that wrote its file.
INSTANTIATE_TEST_SUITE_P(FileServices, BreakInAWindow,
                         ::testing::Values(Window{"fcntl", true, false}, Window{"fcntl", false, false},
                                           Window{"sigaction", false, true}),
                         [](const ::testing::TestParamInfo<Window>& window) {
                             return std::string(window.param.place) + (window.param.fifo ? "_on_a_fifo" : "");
                         });

}  // namespace
}  // namespace e2e
