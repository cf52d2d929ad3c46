/*
 * Carries out the platform calls against one in-memory State that the tests read and script. A
 * call that can fail on demand first appends itself to the log, then asks scripted() whether this
 * occurrence has a prepared answer, and only then touches the files. Host events such as a break
 * go through the vector table, so they reach a run-time handler only while its vector still holds
 * the mark that install() put there. A test calls reset() first and wraps code that may end the
 * program in run_to_exit(), to which exit_process() jumps back.
 */
#include "fake_platform.h"

#include "generator/random_source.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/text_stream.h"

#include <array>

using namespace runtime;

namespace fake {

namespace {

State the_state;

std::array<platform::FarPointer, 256> vectors;

// A vector holding one of the run-time's handlers holds this segment and
// its own number; the handlers themselves are kept aside.
constexpr std::uint16_t runtime_segment = 0xFA00;
// reset() leaves these four as they were. A stale one is not called, because each call first
// checks the vector's mark, which reset() overwrites.
platform::TrapHandler division_handler;
platform::BreakHandler break_handler;
platform::CriticalErrorHandler critical_error_handler;
platform::TrapHandler overlay_handler;

bool runtime_handler_in(std::uint8_t number) {
    return vectors[number] == platform::FarPointer{number, runtime_segment};
}

// Writes the table directly, so taking a vector over shows neither in the call log nor in
// vector_sets; only set_vector() leaves a trace there.
template <typename Handler>
void install(std::uint8_t number, Handler& entry, Handler handler) {
    entry = handler;
    vectors[number] = {number, runtime_segment};
}

// Looks for a scripted failure of this call; runs its `during` first.
const Failure* scripted(platform::Service service) {
    // The current call is already in the log, so the count starts at 1: after write, close, write,
    // the second write looks for nth == 2. The count is fixed before `during` runs, so calls made
    // inside it do not shift the match.
    int nth = 0;
    for (const Call& call : the_state.calls) {
        nth += call.service == service ? 1 : 0;
    }
    for (const Failure& f : the_state.failures) {
        if (f.service == service && f.nth == nth) {
            if (f.during) {
                f.during();
            }
            return &f;
        }
    }
    return nullptr;
}

// A device error takes precedence over `error`, and the critical error handler, if installed,
// decides the code returned.
std::uint16_t error_of(platform::Service service, const Failure& f) {
    return f.device_error ? platform::host::raise_critical_error(service, *f.device_error) : f.error;
}

platform::Outcome open_named(platform::Service service, const char* name, bool truncate) {
    const std::uint16_t handle = the_state.next_handle;
    the_state.calls.push_back({service, handle, 0, name});
    // An entry with neither error, such as one that only runs `during`, falls through and the open
    // goes on normally.
    if (const Failure* f = scripted(service); f != nullptr && (f->error != 0 || f->device_error)) {
        return {error_of(service, *f), 0};
    }
    if (!truncate && the_state.files.count(name) == 0) {
        return {2, 0};
    }
    if (truncate) {
        the_state.files[name].clear();
    }
    // Only a successful open uses the handle up: after reset() a failed create logs 5, and the
    // next open that succeeds gets 5 too.
    ++the_state.next_handle;
    the_state.open_files[handle] = name;
    return {0, handle};
}

}  // namespace

State& state() {
    return the_state;
}

void reset() {
    the_state = State{};
    for (std::size_t n = 0; n < vectors.size(); ++n) {
        vectors[n] = original_vector(static_cast<std::uint8_t>(n));
    }
    io_result = 0;
    exit_code = 0;
    error_location = no_location;
    random_source.random_seed = 0;
}

// setjmp gives 0 on the first pass and 1 when exit_process() jumps back. The buffer lives in this
// frame, so exit_jump is cleared on both ways out. Runs must not nest, since the inner one would
// leave the outer without its jump.
std::optional<int> run_to_exit(const std::function<void()>& body) {
    std::jmp_buf jump;
    the_state.exit_jump = &jump;
    if (setjmp(jump) == 0) {
        body();
        the_state.exit_jump = nullptr;
        return std::nullopt;
    }
    the_state.exit_jump = nullptr;
    return the_state.exit_status;
}

std::vector<platform::Service> services() {
    std::vector<platform::Service> out;
    for (const Call& call : the_state.calls) {
        if (call.service != fake::console_service) {
            out.push_back(call.service);
        }
    }
    return out;
}

std::vector<std::size_t> write_counts() {
    std::vector<std::size_t> counts;
    for (const Call& call : the_state.calls) {
        // These are the bytes asked for, so short and failed writes count in full.
        if (call.service == platform::Service::write) {
            counts.push_back(call.count);
        }
    }
    return counts;
}

// An event with none of the run-time's handlers in place is the
// machine's business: nothing happens here.
void raise_break() {
    if (runtime_handler_in(platform::break_vector)) {
        break_handler();
    }
}

void raise_division_trap(std::uint32_t image_offset) {
    if (runtime_handler_in(platform::division_trap_vector)) {
        division_handler(image_offset);
    }
}

void raise_overlay_trap(std::uint32_t image_offset) {
    if (runtime_handler_in(platform::overlay_trap_vector)) {
        overlay_handler(image_offset);
    }
}

// Each number gets a different value, so a vector restored from another's saved value is noticed.
platform::FarPointer original_vector(std::uint8_t number) {
    return {number, 0xF000};
}

platform::FarPointer current_vector(std::uint8_t number) {
    return vectors[number];
}

}  // namespace fake

namespace platform {

using fake::the_state;

Outcome create(const char* name) {
    return fake::open_named(Service::create, name, true);
}

Outcome open_read(const char* name) {
    return fake::open_named(Service::open, name, false);
}

std::uint16_t close(Handle handle) {
    // As on the host, the handle is gone even when the close reports a
    // failure.
    the_state.calls.push_back({Service::close, handle, 0, {}});
    const bool was_open = the_state.open_files.erase(handle) == 1;
    // Any scripted entry settles the result here: one that only runs `during` returns 0, whether
    // or not the handle was open.
    if (const fake::Failure* f = fake::scripted(Service::close); f != nullptr) {
        return fake::error_of(Service::close, *f);
    }
    return was_open ? 0 : 6;
}

Outcome read(Handle handle, base::Span<std::uint8_t> into) {
    the_state.calls.push_back({Service::read, handle, into.size(), {}});
    return {0, 0};
}

Outcome write(Handle handle, base::Span<const std::uint8_t> bytes) {
    the_state.calls.push_back({Service::write, handle, bytes.size(), {}});
    std::size_t taken = bytes.size();
    if (const fake::Failure* f = fake::scripted(Service::write); f != nullptr) {
        if (f->error != 0 || f->device_error) {
            return {fake::error_of(Service::write, *f), 0};
        }
        // With 128 bytes asked and `accepted` at 100, the first 100 are stored and 100 is returned
        // without an error.
        taken = std::min(taken, f->accepted.value_or(taken));
    }
    const std::string text(reinterpret_cast<const char*>(bytes.data()), taken);
    if (handle == 1) {
        the_state.standard_out += text;
    } else if (auto it = the_state.open_files.find(handle); it != the_state.open_files.end()) {
        the_state.files[it->second] += text;
    } else {
        return {6, 0};
    }
    return {0, static_cast<std::uint16_t>(taken)};
}

Outcome device_info(Handle handle) {
    the_state.calls.push_back({Service::device_info, handle, 0, {}});
    if (const fake::Failure* f = fake::scripted(Service::device_info); f != nullptr) {
        return {fake::error_of(Service::device_info, *f), 0};
    }
    const bool device = handle == 1 && the_state.standard_out_is_device;
    return {0, device ? char_device_bit : std::uint16_t{0}};
}

bool is_standard_handle(Handle handle) {
    return handle <= 4;
}

void console_write(base::Span<const char> text) {
    the_state.calls.push_back({fake::console_service, 1, text.size(), {}});
    the_state.console.append(text.data(), text.size());
}

// Works only inside run_to_exit(), which supplies the jump buffer. The status is stored first
// because the jump itself carries just a 1.
void exit_process(std::uint8_t status) {
    the_state.exit_status = status;
    std::longjmp(*the_state.exit_jump, 1);
}

std::uint16_t entry_prefix_segment() {
    return 0x1234;
}

void prepare_process() {}

FarPointer get_vector(std::uint8_t number) {
    return fake::vectors[number];
}

void set_vector(std::uint8_t number, FarPointer to) {
    the_state.calls.push_back({fake::set_vector_service, number, 0, {}});
    the_state.vector_sets.push_back(number);
    fake::vectors[number] = to;
}

void set_division_trap_handler(TrapHandler handler) {
    fake::install(division_trap_vector, fake::division_handler, handler);
}
void set_break_handler(BreakHandler handler) {
    fake::install(break_vector, fake::break_handler, handler);
}
void set_critical_error_handler(CriticalErrorHandler handler) {
    fake::install(critical_error_vector, fake::critical_error_handler, handler);
}
void set_overlay_trap_handler(TrapHandler handler) {
    fake::install(overlay_trap_vector, fake::overlay_handler, handler);
}

std::uint16_t host::raise_critical_error(Service service, std::uint8_t number) {
    return fake::runtime_handler_in(critical_error_vector) ? fake::critical_error_handler(service, number)
                                                           : codes::unhandled_device_error;
}

}  // namespace platform
