// The stream functions and the one way they are called.
#include "runtime/stream/stream_backing.h"

#include "platform/codes.h"
#include "platform/platform.h"
#include "runtime/stream/built_for_size.h"

namespace runtime {

uint16_t call_stream_func(TextStream& stream, StreamFunction func) {
    if (func == nullptr) {
        return 0;
    }
    return keep_result(func(stream));
}

// The functions a disk file's run calls once, or never, are cold: built
// for size, out of the way of the flush.
[[gnu::cold]] uint16_t open_file(TextStream& stream) {
    stream.handle = 0;
    const bool output = stream.mode == StreamMode::output;
    if (output) {
        stream.handle = 1;
    }
    if (stream.name[0] != '\0') {
        const platform::Outcome opened =
            output ? platform::create(stream.name.data()) : platform::open_read(stream.name.data());
        if (opened.error != 0) {
            return opened.error;
        }
        stream.handle = opened.value;
    }
    // Closable from here on: a break during the device query ends the
    // program with the file closed by the termination.
    stream.close_func = close_handle;
    if (output) {
        // A handle whose device query fails is taken as a disk file.
        const platform::Outcome device = platform::device_info(stream.handle);
        if (device.error == 0 && (device.value & platform::char_device_bit) != 0) {
            stream.in_out_func = write_device;
            stream.flush_func = write_device;
        } else {
            stream.in_out_func = write_disk;
            stream.flush_func = nullptr;
        }
    } else {
        stream.in_out_func = read_buffer;
        stream.flush_func = nullptr;
    }
    return 0;
}

[[gnu::cold]] uint16_t read_buffer(TextStream& stream) {
    const platform::Outcome got =
        platform::read(stream.handle, base::Span<uint8_t>(stream.buffer, stream.buffer_size));
    stream.buffer_pos = 0;
    stream.buffer_end = got.error == 0 ? got.value : 0;
    return got.error;
}

namespace {

// Empties the buffer before the service is called, whatever comes of it:
// bytes the operating system does not take are lost. They are not kept for
// another try: nothing is retried, the check after the statement ends the
// program, and the termination's close must not write them again after
// bytes the operating system did take. A keyboard break during the call
// is deferred.
platform::Outcome write_buffer(TextStream& stream, uint16_t& asked) {
    asked = stream.buffer_pos;
    stream.buffer_pos = 0;
    begin_break_deferral();
    const platform::Outcome written =
        platform::write(stream.handle, base::Span<const uint8_t>(stream.buffer, asked));
    end_break_deferral();
    return written;
}

}  // namespace

uint16_t write_disk(TextStream& stream) {
    uint16_t asked = 0;
    const platform::Outcome written = write_buffer(stream, asked);
    if (written.error != 0) {
        return written.error;
    }
    return written.value < asked ? codes::fewer_bytes_taken : 0;
}

[[gnu::noinline, gnu::cold]] uint16_t write_device(TextStream& stream) {
    uint16_t asked = 0;
    return write_buffer(stream, asked).error;
}

[[gnu::cold]] uint16_t close_handle(TextStream& stream) {
    // The handles the process was started with stay open.
    if (platform::is_standard_handle(stream.handle)) {
        return 0;
    }
    return platform::close(stream.handle);
}

}  // namespace runtime
