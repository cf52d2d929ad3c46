// The program frame every program runs in: start-up, the entry check (the
// stack check at entry), the check after every file statement, and the
// termination, which `halt`, `run_error` and `run_error_at` start.
#pragma once

#include "runtime/frame/code_location.h"
#include "runtime/stream/text_stream.h"

#include <stdint.h>

namespace runtime {

// Termination state. A location is stored image-relative.
extern uint16_t exit_code;
extern CodeLocation error_location;
// The paragraph of the program prefix, recorded by start_up.
extern uint16_t prefix_segment;
// The lowest stack offset a stack frame may reach.
extern uint16_t stack_limit;

// The program image begins this many paragraphs after the prefix.
inline constexpr uint16_t prefix_paragraphs = 16;

// Prepares the run-time; the first call of every program.
void start_up();

// The highest byte offset into the image that a location can name.
inline constexpr uint32_t max_image_offset = 0xFFFFF;

// The image-relative location of a byte offset into the program image,
// split as image_offset = segment * 16 + offset with the offset below
// 10000h. An offset beyond the first MiB, which segment and offset cannot
// hold, gives FFFF:FFFF.
constexpr CodeLocation image_location(uint32_t image_offset) {
    if (image_offset > max_image_offset) {
        return {0xFFFF, 0xFFFF};
    }
    return {static_cast<uint16_t>((image_offset >> 16) << 12), static_cast<uint16_t>(image_offset & 0xFFFFU)};
}

// Ends the program with `code`, at the code address `address` as the
// processor sees it; an address of 0000:0000 stores no location.
[[noreturn]] void run_error(uint16_t code, CodeLocation address);

// Ends the program with `code` at a location given as a byte offset into
// the program image, the way the checks and the traps know their
// locations: it is stored as image_location gives it.
[[noreturn]] void run_error_at(uint16_t code, uint32_t image_offset);

// Ends the program with `code` and no location.
[[noreturn]] void halt(uint16_t code);

// Ends the program with the pending I/O result, when there is one, at the
// check whose location is `check_offset` (a check location).
inline void check_io(uint16_t check_offset) {
    if (io_result != 0) [[unlikely]] {
        run_error_at(io_result, check_offset);
    }
}

// Ends the program with 202 when a stack frame of `locals` bytes does not
// fit, at the check whose location is `check_offset` (a check location).
void stack_check(uint16_t locals, uint16_t check_offset);

// The rule behind stack_check, for a stack pointer `sp`. Beyond the stack
// frame itself a routine must leave room for what may run on top of it without
// a check of its own: the run-time's calls and a handler the machine
// enters on the same stack.
inline constexpr uint16_t stack_reserve = 512;
constexpr bool stack_frame_fits(uint16_t locals, uint16_t sp, uint16_t limit) {
    const uint32_t need = uint32_t{locals} + stack_reserve;
    if (need > 0xFFFFU || need >= sp) {
        return false;
    }
    return sp - need >= limit;
}

}  // namespace runtime
