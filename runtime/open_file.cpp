/*
 * Opens what a stream names and installs the functions that match its direction and, for output,
 * its kind of device.
 */
#include "runtime/platform/platform.h"
#include "runtime/stream_functions.h"

std::uint16_t open_file(TextStream& stream) {
    stream.handle = 0;
    const bool output = stream.mode == StreamMode::output;
    if (output) {
        stream.handle = 1;
    }
    // An empty name keeps the standard handle chosen above, 0 for input or 1 for output. A failed
    // open returns here, before any function is installed.
    if (stream.name[0] != '\0') {
        const platform::Outcome opened =
            output ? platform::create(stream.name.data()) : platform::open_read(stream.name.data());
        if (opened.error != 0) {
            return opened.error;
        }
        stream.handle = opened.value;
    }
    if (output) {
        // A handle whose device query fails is taken as a disk file.
        const platform::Outcome device = platform::device_info(stream.handle);
        if (device.error == 0 && (device.value & platform::char_device_bit) != 0) {
            // A device gets the same function for flushing; a disk file gets none.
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
    stream.close_func = close_handle;
    return 0;
}
