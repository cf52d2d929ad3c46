// Preloaded into a program: once its libraries are loaded and before its
// own code runs, lowers the descriptor limit to GEN4_NOFILE_LIMIT, so that
// the program's own open finds no descriptor free.
#include <sys/resource.h>

extern "C" char* getenv(const char* name) noexcept;

namespace {

__attribute__((constructor)) void lower_descriptor_limit() {
    const char* text = getenv("GEN4_NOFILE_LIMIT");
    if (text == nullptr) {
        return;
    }
    rlim_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<rlim_t>(*text - '0');
    }
    const rlimit limit{value, value};
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
