#include "runtime/io_result.h"
#include "runtime/stream_operations.h"

#include <array>

namespace {
constexpr std::array<std::uint8_t, 2> line_end{13, 10};
}  // namespace

void end_statement(TextStream& stream) {
    if (stream.flush_func != nullptr && io_result == 0) {
        call_stream_func(stream, stream.flush_func);
    }
}

void end_line(TextStream& stream) {
    // The flush follows when the line end was taken in, even if writing out
    // a full buffer on the way failed.
    const bool taken = io_result == 0 && stream.mode == StreamMode::output;
    write_bytes(stream, line_end);
    if (taken && stream.flush_func != nullptr) {
        call_stream_func(stream, stream.flush_func);
    }
}
