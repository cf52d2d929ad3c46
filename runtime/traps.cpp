/*
 * Saves the listed vectors, routes four events to handlers and puts the vectors back on request.
 * restore_vectors writes back whatever saved_vectors holds, so install_traps must have run first.
 * Division and overlay traps end in run_error; a break ends in halt, either directly or through
 * end_write.
 */
#include "runtime/traps.h"

#include "runtime/frame.h"

std::array<platform::FarPointer, vector_list.size()> saved_vectors;

namespace {
// Set from the platform's break entry, which may run inside the write
// itself; the write's call is opaque to the compiler.
bool write_under_way;
bool break_waits;
}  // namespace

void install_traps() {
    write_under_way = false;
    break_waits = false;
    // Saving comes before the handlers are set, or restore_vectors could put the run-time's own
    // handlers back.
    for (std::size_t k = 0; k < vector_list.size(); ++k) {
        saved_vectors[k] = platform::get_vector(vector_list[k]);
    }
    platform::set_division_trap_handler(division_trap_handler);
    platform::set_break_handler(break_handler);
    platform::set_device_error_handler(critical_error_handler);
    platform::set_overlay_trap_handler(overlay_trap_handler);
}

void restore_vectors() {
    for (std::size_t k = 0; k < vector_list.size(); ++k) {
        platform::set_vector(vector_list[k], saved_vectors[k]);
    }
}

CodeLocation image_place(std::uint32_t image_offset) {
    if (image_offset > max_image_place) {
        return {static_cast<std::uint16_t>(prefix_segment + prefix_paragraphs + 0xFFFFU), 0xFFFF};
    }
    // Each 64 KiB step is 1000h paragraphs: 12345h gives segment 1000h, offset 2345h, before the
    // base is added.
    const auto segment = static_cast<std::uint16_t>((image_offset >> 16) << 12);
    const auto offset = static_cast<std::uint16_t>(image_offset & 0xFFFFU);
    return {static_cast<std::uint16_t>(prefix_segment + prefix_paragraphs + segment), offset};
}

void division_trap_handler(std::uint32_t image_offset) {
    run_error(exit_codes::division_by_zero, image_place(image_offset));
}

void break_handler() {
    if (write_under_way && !break_waits) {
        break_waits = true;
        return;
    }
    halt(exit_codes::keyboard_break);
}

void begin_write() {
    write_under_way = true;
}

void end_write() {
    // Cleared before the test below: a break arriving in between then halts at once instead of
    // waiting for the next write.
    write_under_way = false;
    if (break_waits) {
        break_waits = false;
        halt(exit_codes::keyboard_break);
    }
}

void overlay_trap_handler(std::uint32_t image_offset) {
    run_error(exit_codes::overlay_trap, image_place(image_offset));
}
