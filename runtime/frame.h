// The frame every program runs in: start-up, the entry stack check, the
// check after every file statement, and the two ways out, which share one
// termination sequence.
#pragma once

#include "runtime/code_location.h"
#include "runtime/io_result.h"

#include <cstdint>

// Termination state. A location is stored image-relative.
extern std::uint16_t exit_code;
extern CodeLocation error_location;
// The paragraph of the program prefix, recorded by start_up.
extern std::uint16_t prefix_segment;
// The lowest stack offset a frame may reach.
extern std::uint16_t stack_limit;

// The program image begins this many paragraphs after the prefix.
inline constexpr std::uint16_t prefix_paragraphs = 16;

// Prepares the run-time; the first call of every program.
void start_up();

// A code place as the processor sees it, from its offset in the image's
// first segment, where the program's own code lies.
inline CodeLocation code_place(std::uint16_t image_offset) {
    return {static_cast<std::uint16_t>(prefix_segment + prefix_paragraphs), image_offset};
}

// Ends the program with `code`, at `place` as the processor sees it; a
// place of 0000:0000 stores no location.
[[noreturn]] void run_error(std::uint16_t code, CodeLocation place);

// Ends the program with `code` and no location.
[[noreturn]] void halt(std::uint16_t code);

// Ends the program with the pending I/O result, when there is one, at the
// check site `site`, an offset in the image's first segment. The place is
// only made when the check fails.
inline void check_io(std::uint16_t site) {
    if (io_result != 0) [[unlikely]] {
        run_error(io_result, code_place(site));
    }
}

// Ends the program with 202 when a frame of `locals` bytes does not fit.
void stack_check(std::uint16_t locals, CodeLocation place);

// The rule behind stack_check, for a stack pointer `sp`. Beyond the frame
// itself a routine must leave room for what may run on top of it without
// a check of its own: the run-time's calls and a handler the machine
// enters on the same stack.
inline constexpr std::uint16_t stack_reserve = 512;
constexpr bool stack_frame_fits(std::uint16_t locals, std::uint16_t sp, std::uint16_t limit) {
    const std::uint32_t need = std::uint32_t{locals} + stack_reserve;
    if (need > 0xFFFFU || need >= sp) {
        return false;
    }
    return sp - need >= limit;
}

// Codes the frame itself ends with.
namespace exit_codes {
inline constexpr std::uint16_t division_by_zero = 200;
inline constexpr std::uint16_t stack_overflow = 202;
inline constexpr std::uint16_t overlay_trap = 208;
inline constexpr std::uint16_t keyboard_break = 255;
}  // namespace exit_codes
