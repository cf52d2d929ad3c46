// What the program does with a stream. No operation reports a failure to
// its caller: each stores a code in `io_result` and returns, and the caller
// checks after every statement.
#pragma once

#include "runtime/text_stream.h"

#include <cstdint>
#include <span>
#include <string_view>

// Resets the record and names it; an empty name stands for the standard
// handle. Whatever the record held, open or not, is forgotten. Pass the
// name as a string_view: with a std::string, lookup may prefer std::bind.
void bind(TextStream& stream, std::string_view name);

// Open for reading, or create (truncate) for writing. An open stream is
// closed first.
void open_input(TextStream& stream);
void create(TextStream& stream);

// Writes out what an output stream holds and closes its handle.
void close(TextStream& stream);

// Items of a write statement, each right-aligned in `width` with blanks.
void write_char(TextStream& stream, char ch, std::int16_t width);
void write_integer(TextStream& stream, std::int32_t value, std::int16_t width);

// The end of a write statement: without, or with, a line end (CR LF).
void end_statement(TextStream& stream);
void end_line(TextStream& stream);

// The two steps through which items enter the buffer.
void write_blanks(TextStream& stream, std::uint16_t count);
void write_bytes(TextStream& stream, std::span<const std::uint8_t> bytes);
