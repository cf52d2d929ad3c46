// The program frame's state and the termination.
#include "runtime/frame/frame.h"

#include "platform/platform.h"
#include "runtime/frame/error_report.h"
#include "runtime/frame/traps.h"
#include "runtime/stream/text_stream.h"

namespace runtime {

uint16_t exit_code = 0;
CodeLocation error_location = no_location;
uint16_t prefix_segment;
uint16_t stack_limit = 0;

namespace {

// The termination, the one sequence every end of a program takes; its
// last call is the exit. A keyboard break while the streams are being
// closed enters halt again and this sequence starts over.
[[noreturn]] void shut_down() {
    close(standard_input);
    close(standard_output);
    restore_vectors();
    if (error_location != no_location) {
        print_report(exit_code, error_location);
    }
    platform::exit_process(static_cast<uint8_t>(exit_code & 0xFFU));
}

// Stores the code and the image-relative location, then starts the
// termination.
[[noreturn]] void shut_down_with(uint16_t code, CodeLocation location) {
    exit_code = code;
    error_location = location;
    shut_down();
}

}  // namespace

void run_error(uint16_t code, CodeLocation address) {
    if (address == no_location) {
        shut_down_with(code, no_location);
    }
    shut_down_with(
        code, {static_cast<uint16_t>(address.segment - prefix_segment - prefix_paragraphs), address.offset});
}

void run_error_at(uint16_t code, uint32_t image_offset) {
    shut_down_with(code, image_location(image_offset));
}

void halt(uint16_t code) {
    shut_down_with(code, no_location);
}

}  // namespace runtime
