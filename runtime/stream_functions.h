// The stream functions: the only code of the stream that calls the
// operating system. Each returns 0 or an error code.
#pragma once

#include "runtime/text_stream.h"

#include <cstdint>

std::uint16_t open_file(TextStream& stream);     // open_func of every bound stream
std::uint16_t read_buffer(TextStream& stream);   // in_out_func of an input stream
std::uint16_t write_disk(TextStream& stream);    // in_out_func of an output stream on a file
std::uint16_t write_device(TextStream& stream);  // in_out_func and flush_func on a character device
std::uint16_t close_handle(TextStream& stream);  // close_func of every opened stream
