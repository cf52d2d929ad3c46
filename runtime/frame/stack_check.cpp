#include "platform/codes.h"
#include "runtime/frame/frame.h"
#include "runtime/frame/stack_model.h"

#include <stdint.h>

namespace runtime {

namespace {
uintptr_t stack_base;
}  // namespace

void record_stack_base(const void* stack_frame) {
    stack_base = reinterpret_cast<uintptr_t>(stack_frame);
}

uint16_t modelled_stack_pointer(const void* stack_frame) {
    const uintptr_t here = reinterpret_cast<uintptr_t>(stack_frame);
    const uintptr_t used = here < stack_base ? stack_base - here : 0;
    return used >= modelled_stack_bytes ? 0 : static_cast<uint16_t>(modelled_stack_bytes - used);
}

void stack_check(uint16_t locals, uint16_t check_offset) {
    if (!stack_frame_fits(locals, modelled_stack_pointer(__builtin_frame_address(0)), stack_limit)) {
        run_error_at(codes::stack_overflow, check_offset);
    }
}

}  // namespace runtime
