#include "runtime/io_result.h"
#include "runtime/platform/platform.h"
#include "runtime/stream_functions.h"
#include "runtime/traps.h"

namespace {

// Empties the buffer before the service is called, whatever comes of it:
// bytes the operating system does not take are lost. They are not kept for
// another try: nothing is retried, the check after the statement ends the
// program, and the termination's close must not write them again after
// bytes the system did take. A keyboard break during the call waits for it.
platform::Outcome write_buffer(TextStream& stream, std::uint16_t& asked) {
    asked = stream.buffer_pos;
    stream.buffer_pos = 0;
    begin_write();
    const platform::Outcome written =
        platform::write(stream.handle, std::span<const std::uint8_t>(stream.buffer, asked));
    end_write();
    return written;
}

}  // namespace

std::uint16_t write_disk(TextStream& stream) {
    std::uint16_t asked = 0;
    const platform::Outcome written = write_buffer(stream, asked);
    if (written.error != 0) {
        return written.error;
    }
    return written.value < asked ? io_code::short_write : 0;
}

std::uint16_t write_device(TextStream& stream) {
    std::uint16_t asked = 0;
    return write_buffer(stream, asked).error;
}
