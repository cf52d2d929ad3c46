#include "platform/host/refused_transfers.h"

#include "platform/host/vector_table.h"

namespace platform::host {

uint16_t refused_transfer(Service service, Refusal why) {
    using namespace runtime::device_errors;
    if (why == Refusal::no_room) {
        return runtime::codes::fewer_bytes_taken;
    }
    return raise_critical_error(service, service == Service::write ? write_fault : general_failure);
}

}  // namespace platform::host
