/*
 * Defines the one shared result, with no error pending.
 */
#include "runtime/io_result.h"

std::uint16_t io_result = 0;
