// The run-time's buffered text file stream.
//
// A record holds the name, the handle, the mode and a 128-byte buffer, and
// four stream functions that alone talk to the operating system: one set
// when the stream is bound, three chosen when it is opened. Records live in
// static storage; nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

enum class StreamMode : std::uint16_t {
    closed = 0xD7B0,
    input = 0xD7B1,
    output = 0xD7B2,
    // Any other value marks a record that was never bound; zeroed storage
    // holds 0.
};

struct TextStream;

// Returns 0 or an error code.
using StreamFunction = std::uint16_t (*)(TextStream& stream);

inline constexpr std::uint16_t stream_buffer_size = 128;
inline constexpr std::size_t stream_name_capacity = 80;  // 79 characters and a NUL

struct TextStream {
    std::uint16_t handle;
    StreamMode mode;
    std::uint16_t buffer_size;
    std::uint16_t reserved;    // kept for the record's layout; set to 0, never read
    std::uint16_t buffer_pos;  // output: bytes waiting; input: next byte to read
    std::uint16_t buffer_end;  // input: valid bytes in the buffer
    std::uint8_t* buffer;
    StreamFunction open_func;
    StreamFunction in_out_func;
    StreamFunction flush_func;  // null unless the stream writes to a character device
    StreamFunction close_func;
    std::array<std::uint8_t, 16> user_data;       // kept for the record's layout; zeroed, never read
    std::array<char, stream_name_capacity> name;  // NUL-terminated; empty: the standard handle
    std::array<std::uint8_t, stream_buffer_size> own_buffer;
};

// The run-time's two standard streams.
extern TextStream standard_input;
extern TextStream standard_output;

// Calls a stream function, keeps a non-zero result in `io_result` and
// returns it. A function that is not set is not called and gives 0: a
// stream caught half-opened by an early end has none to call.
std::uint16_t call_stream_func(TextStream& stream, StreamFunction func);
