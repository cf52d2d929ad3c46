#include "runtime/io_result.h"
#include "runtime/stream_operations.h"

void close(TextStream& stream) {
    switch (stream.mode) {
        case StreamMode::output:
            // The write-out runs even for an empty buffer, and its failure
            // does not stop the close.
            call_stream_func(stream, stream.in_out_func);
            call_stream_func(stream, stream.close_func);
            stream.mode = StreamMode::closed;
            return;
        case StreamMode::input:
            call_stream_func(stream, stream.close_func);
            stream.mode = StreamMode::closed;
            return;
        default:
            io_result = io_code::not_open;
            return;
    }
}
