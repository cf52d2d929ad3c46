// What a program's file and report should be, worked out from its shipped
// sample and the stream's rules: the stream hands the system one 128-byte
// write at the moment the byte that fills its buffer is stored, and the
// rest at the close. Shared by every suite that runs a program, real or
// against the test double.
#pragma once

#include "runtime/stream/text_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oracle {

// The bytes of each write of a full buffer.
inline constexpr std::size_t chunk = runtime::stream_buffer_size;

// The report line `Runtime error DDD at 0000:OOOO.` and CR LF, for a code
// and the offset of a check location in the image's first segment.
std::string report(unsigned code, std::uint16_t offset);

// The shipped sample of the file named `file` ("4_6.tst"); read once.
const std::string& sample(std::string_view file);

// Writes a file of `size` bytes gets: size / 128 full ones while it is
// written, one more at the close.
std::size_t write_count(std::size_t size);

// The bytes the k-th write (from 1) is given.
std::size_t write_size(std::size_t size, std::size_t k);

// The check location that follows the k-th write: that of the statement that
// stored the byte filling the buffer, or the close for the last write.
std::uint16_t site_after_write(const std::string& bytes, std::size_t k);

// The bytes of the item being stored when the k-th write is made that come
// after the byte that filled the buffer: they go into the emptied buffer
// and reach the system at the termination's close.
std::string rest_of_item(const std::string& bytes, std::size_t k);

// What the file holds when the k-th write takes only `taken` of its bytes
// (0 for a write that fails) and every later write takes all: the k-1 full
// writes, those bytes, and then the rest of the item.
std::string file_after_failed_write(const std::string& bytes, std::size_t k, std::size_t taken = 0);

}  // namespace oracle
