// The programs of the list, their shipped samples, and what a run should leave
// behind (the oracle of file_oracle.h).
#pragma once

#include "file_oracle.h"
#include "process_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace e2e {

struct Program {
    const char* name;       // "gen4_6"
    const char* path;       // the plain build
    const char* sanitized;  // the build under the sanitizers
    const char* file;       // "4_6.tst"
};

inline void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

std::span<const Program> programs();
const Program& program(const std::string& name);

// The shipped sample of a program's file.
const std::string& sample(const Program& p);

using oracle::chunk;
using oracle::rest_of_item;
using oracle::site_after_write;
using oracle::write_count;

// The line `Runtime error DDD at 0000:OOOO.` and CR LF.
using oracle::report;

// What the file holds when the k-th write is lost and every later write
// is taken: the k-1 full writes and then the rest of the item.
inline std::string file_after_lost_write(const std::string& bytes, std::size_t k) {
    return oracle::file_after_failed_write(bytes, k);
}

// The run ended with `code`, its report naming `site`, nothing on stderr.
void expect_failure(const Result& r, unsigned code, std::uint16_t site);
// The run ended with 0 and said nothing.
void expect_silent_success(const Result& r);

// argv for `program` with `cwd` as its scratch folder.
Launch launch(const std::string& path, const ScratchDir& cwd);

}  // namespace e2e
