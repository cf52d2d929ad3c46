// The vectors the run-time manages and its four handlers.
#include "runtime/frame/traps.h"

#include "platform/codes.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/stream_backing.h"

namespace runtime {

base::Array<platform::FarPointer, vector_list.size()> saved_vectors;

namespace {

// A write of the stream is under way: a break is deferred. Read by the
// break handler, which may run inside the write itself; the write's call is
// opaque to the compiler.
bool breaks_deferred;
// A break delivered during the write, taken as the write returns.
bool deferred_break;

// Where the break's vector stands in vector_list.
constexpr size_t break_index = [] {
    size_t k = 0;
    while (vector_list[k] != platform::break_vector) {
        ++k;
    }
    return k;
}();

// The handle services start at 39h; an older service that meets a device
// error fails with 0xFFFF instead of a code.
constexpr auto first_handle_service = uint8_t{0x39};

}  // namespace

void install_traps() {
    breaks_deferred = false;
    deferred_break = false;
    for (size_t k = 0; k < vector_list.size(); ++k) {
        saved_vectors[k] = platform::get_vector(vector_list[k]);
    }
    // The break first and given back last: while any other vector is the
    // run-time's, a break ends the program through the termination, which
    // gives every vector back, never through the handler the program found.
    platform::set_break_handler(break_handler);
    platform::set_division_trap_handler(division_trap_handler);
    platform::set_critical_error_handler(critical_error_handler);
    platform::set_overlay_trap_handler(overlay_trap_handler);
}

void restore_vectors() {
    for (size_t k = 0; k < vector_list.size(); ++k) {
        if (k != break_index) {
            platform::set_vector(vector_list[k], saved_vectors[k]);
        }
    }
    platform::set_vector(platform::break_vector, saved_vectors[break_index]);
}

void division_trap_handler(uint32_t image_offset) {
    run_error_at(codes::division_by_zero, image_offset);
}

void overlay_trap_handler(uint32_t image_offset) {
    run_error_at(codes::overlay_trap, image_offset);
}

uint16_t critical_error_handler(platform::Service service, uint8_t device_error) {
    if (static_cast<uint8_t>(service) < first_handle_service) {
        return codes::old_service_device_error;
    }
    return static_cast<uint16_t>(codes::device_error_base + (device_error & 0x1FU));
}

void break_handler() {
    if (breaks_deferred && !deferred_break) {
        deferred_break = true;
        return;
    }
    // Taken now: the write it may abandon is over for the termination,
    // whose own flush must not take the break once more.
    breaks_deferred = false;
    deferred_break = false;
    halt(codes::keyboard_break);
}

void begin_break_deferral() {
    breaks_deferred = true;
}

void end_break_deferral() {
    breaks_deferred = false;
    if (deferred_break) {
        deferred_break = false;
        halt(codes::keyboard_break);
    }
}

}  // namespace runtime
