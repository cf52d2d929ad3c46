// The stream's records and its operations, but for the item writes and the
// statement ends (item_writes.cpp).
#include "runtime/stream/text_stream.h"

#include "base/array.h"
#include "base/min.h"
#include "platform/codes.h"
#include "runtime/stream/stream_backing.h"

namespace runtime {

uint16_t io_result = 0;

TextStream standard_input;
TextStream standard_output;

namespace {
// A name arrives as a counted string, whose one-byte length cannot exceed
// 255; the record keeps at most 79 of them.
constexpr size_t max_counted_length = 255;

// The operations a run makes once are cold: built for size, out of the
// way of the statements.
[[gnu::cold]] void open_stream(TextStream& stream, StreamMode target) {
    switch (stream.mode) {
        case StreamMode::input:
        case StreamMode::output:
            close(stream);
            break;
        case StreamMode::closed:
            break;
        default:
            io_result = codes::never_bound;
            return;
    }
    stream.mode = target;
    stream.buffer_pos = 0;
    stream.buffer_end = 0;
    if (call_stream_func(stream, stream.open_func) != 0) {
        stream.mode = StreamMode::closed;
    }
}

}  // namespace

[[gnu::cold]] void bind(TextStream& stream, base::StringView name) {
    stream.handle = 0;
    stream.mode = StreamMode::closed;
    stream.buffer_size = stream_buffer_size;
    stream.reserved = 0;
    stream.buffer_pos = 0;
    stream.buffer_end = 0;
    stream.buffer = stream.own_buffer.data();
    stream.open_func = open_file;
    stream.in_out_func = nullptr;
    stream.flush_func = nullptr;
    stream.close_func = nullptr;
    stream.user_data.fill(0);

    const size_t limit = base::min(base::min(name.size(), max_counted_length), stream_name_capacity - 1);
    size_t copied = 0;
    while (copied < limit && name[copied] != '\0') {
        stream.name[copied] = name[copied];
        ++copied;
    }
    stream.name[copied] = '\0';
}

void open_input(TextStream& stream) {
    open_stream(stream, StreamMode::input);
}

void create(TextStream& stream) {
    open_stream(stream, StreamMode::output);
}

[[gnu::cold]] void close(TextStream& stream) {
    switch (stream.mode) {
        case StreamMode::output:
            // The flush runs even for an empty buffer, and its failure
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
            io_result = codes::not_open;
            return;
    }
}

}  // namespace runtime
