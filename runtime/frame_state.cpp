/*
 * Defines the termination state, which starts with no error location.
 */
#include "runtime/frame.h"

std::uint16_t exit_code = 0;
CodeLocation error_location = no_location;
std::uint16_t prefix_segment;
std::uint16_t stack_limit = 0;
