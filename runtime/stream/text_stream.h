// The run-time's buffered text file stream: the only way the run-time
// writes a file.
//
// A record holds the name, the handle, the mode and a 128-byte buffer, and
// four stream functions that alone talk to the operating system
// (stream_backing.h): one set when the stream is bound, three chosen when
// it is opened. Records live in static storage; nothing is allocated.
//
// No operation reports a failure to its caller. Each stores a code in
// `io_result` and returns; once a code is pending, the write operations
// accept nothing more and store nothing, until the program ends: nothing
// clears it. `bind`, the opening operations and `close` do their work
// regardless and store their own codes over an earlier one. The caller
// checks `io_result` after every statement (check_io, in the program
// frame).
#pragma once

#include "base/array.h"
#include "base/string_view.h"

#include <stdint.h>

namespace runtime {

// The pending I/O result, 0 while no error is pending.
extern uint16_t io_result;

// Values a zeroed record never holds, kept as the program family's records
// have always had them.
enum class StreamMode : uint16_t {
    closed = 0xD7B0,
    input = 0xD7B1,
    output = 0xD7B2,
    // Any other value marks a record that was never bound; zeroed storage
    // holds 0.
};

struct TextStream;

// Returns 0 or an error code.
using StreamFunction = uint16_t (*)(TextStream& stream);

inline constexpr uint16_t stream_buffer_size = 128;
inline constexpr size_t stream_name_capacity = 80;  // 79 characters and a NUL

struct TextStream {
    uint16_t handle;
    StreamMode mode;
    uint16_t buffer_size;
    uint16_t reserved;    // of the record's full layout, kept whole; 0, never read
    uint16_t buffer_pos;  // output: bytes waiting; input: next byte to read
    uint16_t buffer_end;  // input: valid bytes in the buffer
    uint8_t* buffer;
    StreamFunction open_func;
    StreamFunction in_out_func;
    StreamFunction flush_func;  // null unless the stream writes to a character device
    StreamFunction close_func;
    base::Array<uint8_t, 16> user_data;  // space for a stream function's own state; none uses it: zeroed
    base::Array<char, stream_name_capacity> name;  // NUL-terminated; empty: the standard handle
    base::Array<uint8_t, stream_buffer_size> own_buffer;
};

// The run-time's two standard streams.
extern TextStream standard_input;
extern TextStream standard_output;

// Resets the record and names it; an empty name stands for the standard
// handle. Whatever the record held, open or not, is forgotten.
void bind(TextStream& stream, base::StringView name);

// Open for reading, or create (truncate) for writing. An open stream is
// closed first.
void open_input(TextStream& stream);
void create(TextStream& stream);

// Flushes what an output stream holds and closes its handle.
void close(TextStream& stream);

// Items of a write statement, each right-aligned in `width` with blanks.
void write_char(TextStream& stream, char ch, int16_t width);
void write_integer(TextStream& stream, int32_t value, int16_t width);

// The end of a write statement: without, or with, a line end (CR LF).
void end_statement(TextStream& stream);
void end_line(TextStream& stream);

// Whether an item may enter the buffer now: no error pending, and the
// stream open for output. An item the stream does not take stores 105
// when no error is pending, and nothing else.
bool takes_items(const TextStream& stream);

}  // namespace runtime
