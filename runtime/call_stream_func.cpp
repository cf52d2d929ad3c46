/*
 * Calls a stream's function if one is set; failure overwrites io_result, success leaves an earlier
 * error standing.
 */
#include "runtime/io_result.h"
#include "runtime/text_stream.h"

std::uint16_t call_stream_func(TextStream& stream, StreamFunction func) {
    if (func == nullptr) {
        return 0;
    }
    const std::uint16_t result = func(stream);
    if (result != 0) {
        io_result = result;
    }
    return result;
}
