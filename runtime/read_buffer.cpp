/*
 * Refills a stream's buffer from its handle and restarts reading at its first byte.
 */
#include "runtime/platform/platform.h"
#include "runtime/stream_functions.h"

std::uint16_t read_buffer(TextStream& stream) {
    const platform::Outcome got =
        platform::read(stream.handle, std::span<std::uint8_t>(stream.buffer, stream.buffer_size));
    stream.buffer_pos = 0;
    // A failed read leaves the buffer empty.
    stream.buffer_end = got.error == 0 ? got.value : 0;
    return got.error;
}
