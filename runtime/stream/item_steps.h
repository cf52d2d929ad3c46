// The stream's own: the two steps through which the bytes of an item enter
// the buffer. On a stream that takes no items (takes_items) each enters
// nothing.
#pragma once

#include "runtime/stream/text_stream.h"

#include <cstdint>
#include <span>

namespace runtime {

void write_blanks(TextStream& stream, std::uint16_t count);
void write_bytes(TextStream& stream, std::span<const std::uint8_t> bytes);

}  // namespace runtime
