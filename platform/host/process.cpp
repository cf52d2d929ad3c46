// What the host backends' processes share.
#include "platform/platform.h"

namespace platform {

// A flat address space has no prefix below the image; the image's first
// paragraph is paragraph 16.
uint16_t entry_prefix_segment() {
    return 0;
}

}  // namespace platform
