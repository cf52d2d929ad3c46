// The stream's own: the two steps through which the bytes of an item enter
// the buffer. On a stream that takes no items (takes_items) each enters
// nothing.
#pragma once

#include "base/span.h"
#include "runtime/stream/text_stream.h"

#include <stdint.h>

namespace runtime {

void write_blanks(TextStream& stream, uint16_t count);
void write_bytes(TextStream& stream, base::Span<const uint8_t> bytes);

}  // namespace runtime
