// The run-time gives back every signal disposition it touched, exactly:
// handler, flags and mask.
#include "runtime/frame/traps.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace runtime;

namespace {

void own_handler(int /*signal*/) {}

struct sigaction disposition(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now;
}

void expect_same(const struct sigaction& a, const struct sigaction& b, const char* what) {
    EXPECT_EQ(reinterpret_cast<void*>(a.sa_handler), reinterpret_cast<void*>(b.sa_handler)) << what;
    EXPECT_EQ(a.sa_flags, b.sa_flags) << what;
    for (int s = 1; s < NSIG; ++s) {
        EXPECT_EQ(sigismember(&a.sa_mask, s), sigismember(&b.sa_mask, s)) << what << " mask bit " << s;
    }
}

TEST(Dispositions, AreTakenOverAndGivenBackExactly) {
    struct Setting {
        int signal;
        const char* name;
    };
    const Setting settings[] = {{SIGINT, "SIGINT"}, {SIGFPE, "SIGFPE"}};

    // The program's host had handlers of its own, with flags and a mask.
    struct sigaction before[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        struct sigaction own {};
        own.sa_handler = own_handler;
        own.sa_flags = SA_RESTART | SA_NODEFER;
        sigemptyset(&own.sa_mask);
        sigaddset(&own.sa_mask, SIGUSR1);
        sigaddset(&own.sa_mask, SIGTERM);
        ASSERT_EQ(sigaction(settings[k].signal, &own, nullptr), 0);
        before[k] = disposition(settings[k].signal);
    }

    install_traps();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NE(reinterpret_cast<void*>(disposition(settings[k].signal).sa_handler),
                  reinterpret_cast<void*>(own_handler))
            << settings[k].name << " is taken over";
    }

    restore_vectors();
    for (std::size_t k = 0; k < 2; ++k) {
        expect_same(disposition(settings[k].signal), before[k], settings[k].name);
    }
    for (const auto& setting : settings) {
        signal(setting.signal, SIG_DFL);
    }
}

// A break the process was started to ignore stays ignored throughout,
// and the saved disposition goes back as it was.
TEST(Dispositions, AnIgnoredBreakStaysIgnored) {
    ASSERT_NE(signal(SIGINT, SIG_IGN), SIG_ERR);
    install_traps();
    EXPECT_EQ(reinterpret_cast<void*>(disposition(SIGINT).sa_handler), reinterpret_cast<void*>(SIG_IGN))
        << "the run-time took the ignored break over";
    restore_vectors();
    EXPECT_EQ(reinterpret_cast<void*>(disposition(SIGINT).sa_handler), reinterpret_cast<void*>(SIG_IGN));
    signal(SIGINT, SIG_DFL);
    signal(SIGFPE, SIG_DFL);
}

}  // namespace
