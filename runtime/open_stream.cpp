/*
 * Reopens a stream in either direction, closing it first if it is open.
 */
#include "runtime/io_result.h"
#include "runtime/stream_operations.h"

namespace {

void open_stream(TextStream& stream, StreamMode target) {
    switch (stream.mode) {
        case StreamMode::input:
        case StreamMode::output:
            close(stream);
            break;
        case StreamMode::closed:
            break;
        default:
            io_result = io_code::never_bound;
            return;
    }
    // The mode is set before the call because open_file reads it to choose the direction; a failed
    // open puts it back to closed.
    stream.mode = target;
    stream.buffer_pos = 0;
    stream.buffer_end = 0;
    if (call_stream_func(stream, stream.open_func) != 0) {
        stream.mode = StreamMode::closed;
    }
}

}  // namespace

void open_input(TextStream& stream) {
    open_stream(stream, StreamMode::input);
}

void create(TextStream& stream) {
    open_stream(stream, StreamMode::output);
}
