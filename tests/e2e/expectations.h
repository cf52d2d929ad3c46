// The four programs, their shipped samples, and what a run should leave
// behind, worked out from a sample's bytes and the stream's rules: the
// stream hands the system one 128-byte write at the moment the byte that
// fills its buffer is stored, and the rest at the close.
#pragma once

#include "process_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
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

const std::array<Program, 4>& programs();
const Program& program(const std::string& name);

// The shipped sample of a program's file.
const std::string& sample(const Program& p);

inline constexpr std::size_t chunk = 128;

// The line `Runtime error DDD at 0000:OOOO.` and CR LF.
std::string report(unsigned code, std::uint16_t site);

// Writes a file of `size` bytes gets: size / 128 full ones while it is
// written, one more at the close.
std::size_t write_count(std::size_t size);

// The check that follows the k-th write (from 1): the statement that
// stored the byte filling the buffer, or the close for the last write.
std::uint16_t site_after_write(const std::string& bytes, std::size_t k);

// The bytes of the item being stored when the k-th write is made that
// come after the byte that filled the buffer: they go into the emptied
// buffer and reach the system at the termination's close.
std::string rest_of_item(const std::string& bytes, std::size_t k);

// What the file holds when the k-th write is lost and every later write
// is taken: the k-1 full writes and then the rest of the item.
std::string file_after_lost_write(const std::string& bytes, std::size_t k);

// The run ended with `code`, its report naming `site`, nothing on stderr.
void expect_failure(const Result& r, unsigned code, std::uint16_t site);
// The run ended with 0 and said nothing.
void expect_silent_success(const Result& r);

// argv for `program` with `cwd` as its scratch folder.
Launch launch(const std::string& path, const ScratchDir& cwd);

}  // namespace e2e
