// What a transfer fails with when the system refuses it for a reason both
// host backends meet, whatever their error codes call it.
#pragma once

#include "platform/platform.h"

#include <stdint.h>

namespace platform::host {

enum class Refusal {
    no_room,      // the disk, the quota or the file can take no more
    reader_gone,  // the reader of a pipe has gone
};

// No room is fewer bytes taken (101), on any handle: the service failed and
// the bytes not taken are lost. A reader gone is a write fault (160) for a
// write and a general failure for any other service, both through the
// critical-error vector.
uint16_t refused_transfer(Service service, Refusal why);

}  // namespace platform::host
