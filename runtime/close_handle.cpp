#include "runtime/platform/platform.h"
#include "runtime/stream_functions.h"

std::uint16_t close_handle(TextStream& stream) {
    // The handles the process was started with stay open.
    if (platform::is_standard_handle(stream.handle)) {
        return 0;
    }
    return platform::close(stream.handle);
}
