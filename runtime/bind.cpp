#include "runtime/stream_functions.h"
#include "runtime/stream_operations.h"

#include <algorithm>

namespace {
// A name arrives as a counted string, whose one-byte length cannot exceed
// 255; the record keeps at most 79 of them.
constexpr std::size_t max_counted_length = 255;
}  // namespace

void bind(TextStream& stream, std::string_view name) {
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

    const std::size_t limit = std::min({name.size(), max_counted_length, stream_name_capacity - 1});
    std::size_t copied = 0;
    while (copied < limit && name[copied] != '\0') {
        stream.name[copied] = name[copied];
        ++copied;
    }
    stream.name[copied] = '\0';
}
