// The process functions the two host backends share.
#include "platform/host/backend.h"
#include "platform/platform.h"

namespace platform {

// One call for the whole line, so that the reports of programs sharing one
// pipe do not mix; the rest of a line the system took only in part follows.
void console_write(base::Span<const char> text) {
    host_backend::write_standard_output(text);
}

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
uint16_t entry_prefix_segment() {
    return 0;
}

}  // namespace platform
