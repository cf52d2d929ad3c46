// The stream's backing: the stream functions, the only code of the stream
// that calls the operating system, and the one way they are called. Each
// returns 0 or an error code.
#pragma once

#include "runtime/stream/built_for_size.h"
#include "runtime/stream/text_stream.h"

#include <stdint.h>

namespace runtime {

uint16_t open_file(TextStream& stream);     // open_func of every bound stream
uint16_t read_buffer(TextStream& stream);   // in_out_func of an input stream
uint16_t write_disk(TextStream& stream);    // in_out_func of an output stream on a file
uint16_t write_device(TextStream& stream);  // in_out_func and flush_func on a character device
uint16_t close_handle(TextStream& stream);  // close_func of every opened stream

// Keeps a non-zero result of a stream function in `io_result`; returns it.
[[gnu::always_inline]] inline uint16_t keep_result(uint16_t result) {
    if (result != 0) {
        io_result = result;
    }
    return result;
}

// Calls a stream function, keeps a non-zero result in `io_result` and
// returns it. A function that is not set is not called and gives 0: a
// stream caught half-opened by an early end has none to call.
uint16_t call_stream_func(TextStream& stream, StreamFunction func);

// The flush of a full buffer: call_stream_func with the stream's
// in_out_func. A disk file's flush, made again and again, is called by
// name (unless the build is for size), so that it may be put in line with
// the item write that fills the buffer: the operating system's call then has
// a stack frame fewer above it (the stream cursor says why that counts).
[[gnu::always_inline]] inline uint16_t flush_buffer(TextStream& stream) {
    if (built_for_size || stream.in_out_func != write_disk) {
        return call_stream_func(stream, stream.in_out_func);
    }
    return keep_result(write_disk(stream));
}

// What the stream asks of the part of the run-time that takes the keyboard
// break (runtime/frame/traps.cpp defines them; a test of the stream alone
// may define its own). Every write of a stream function is bracketed so:
// the bytes are already out of the buffer, so a break during the write is
// deferred, and `end_break_deferral` takes it as the write returns.
void begin_break_deferral();
void end_break_deferral();

}  // namespace runtime
