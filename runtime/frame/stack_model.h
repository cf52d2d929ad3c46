// The stack as the entry check sees it. The host's stack is not a 16 KiB
// segment, so the check measures against one: SP starts at the top of a
// 16 KiB stack at start-up and goes down by what the host stack has grown
// since. Kept so that the entry check and `stack_limit` mean the same on
// every backend, whatever stack the host gives.
#pragma once

#include <stdint.h>

namespace runtime {

inline constexpr uint32_t modelled_stack_bytes = 16 * 1024;

void record_stack_base(const void* stack_frame);

// SP as the check sees it in the stack frame at `stack_frame`.
uint16_t modelled_stack_pointer(const void* stack_frame);

}  // namespace runtime
