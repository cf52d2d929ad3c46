#include "platform/platform.h"
#include "runtime/frame/frame.h"
#include "runtime/frame/stack_model.h"
#include "runtime/frame/traps.h"
#include "runtime/stream/text_stream.h"

#include <string.h>

namespace runtime {

void start_up() {
    prefix_segment = platform::entry_prefix_segment();
    record_stack_base(__builtin_frame_address(0));
    // The variables without an initial value start at zero. The program's
    // own (its matrix) are zero in the image already; the run-time's
    // records are cleared here, so that they are zero however the process
    // got this far.
    memset(&standard_input, 0, sizeof standard_input);
    memset(&standard_output, 0, sizeof standard_output);
    memset(saved_vectors.data(), 0, sizeof saved_vectors);
    platform::prepare_process();
    install_traps();
    // Both standard streams open on the standard handles, as in every
    // program on the run-time; the generator then binds standard_output to
    // its file.
    bind(standard_input, "");
    open_input(standard_input);
    bind(standard_output, "");
    create(standard_output);
}

}  // namespace runtime
