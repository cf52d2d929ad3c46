// The process function the two host backends share. Their console_write
// and exit_process stay each backend's own: the bodies have nothing in
// common but the call they stand for.
#include "platform/platform.h"

namespace platform {

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
uint16_t entry_prefix_segment() {
    return 0;
}

}  // namespace platform
