// The frame's state and the one way out.
#include "runtime/frame/frame.h"

#include "platform/platform.h"
#include "runtime/frame/error_report.h"
#include "runtime/stream/text_stream.h"
#include "runtime/traps/traps.h"

namespace runtime {

std::uint16_t exit_code = 0;
CodeLocation error_location = no_location;
std::uint16_t prefix_segment;
std::uint16_t stack_limit = 0;

namespace {

// The one way out. A keyboard break while the streams are being closed
// enters halt again and this sequence starts over.
[[noreturn]] void shut_down() {
    close(standard_input);
    close(standard_output);
    restore_vectors();
    if (error_location != no_location) {
        print_report(exit_code, error_location);
    }
    platform::terminate(static_cast<std::uint8_t>(exit_code & 0xFFU));
}

}  // namespace

void run_error(std::uint16_t code, CodeLocation place) {
    exit_code = code;
    if (place == no_location) {
        error_location = no_location;
    } else {
        error_location = {static_cast<std::uint16_t>(place.segment - prefix_segment - prefix_paragraphs),
                          place.offset};
    }
    shut_down();
}

void halt(std::uint16_t code) {
    exit_code = code;
    error_location = no_location;
    shut_down();
}

}  // namespace runtime
