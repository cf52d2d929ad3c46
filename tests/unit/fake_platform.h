// A test double of the platform layer: files in memory, a log of every
// call in order, failures on demand, and an exit that returns to the test.
#pragma once

#include "platform/host/vector_table.h"
#include "platform/platform.h"
#include "runtime/frame/error_report.h"

#include <csetjmp>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace runtime;

namespace fake {

// Setting a vector shows in the log under this number.
inline constexpr auto set_vector_service = static_cast<platform::Service>(0x25);
// The report shows under the number of the console output it takes on
// MS-DOS.
inline constexpr auto console_service = static_cast<platform::Service>(0x06);

struct Call {
    platform::Service service;
    std::uint16_t handle;  // the new handle for create and open
    std::size_t count;     // bytes asked, for read and write
    std::string name;      // for create and open
};

// A scripted answer for the n-th call (counted from 1) of a service.
struct Failure {
    platform::Service service{};
    int nth = 0;
    std::uint16_t error = 0;                     // 0: no error, see `accepted`
    std::optional<std::size_t> accepted{};       // a write that takes only this many bytes
    std::optional<std::uint8_t> device_error{};  // a device error instead of `error`
    std::function<void()> during{};              // runs inside the call, e.g. a keyboard break
};

struct State {
    std::map<std::string, std::string> files;         // by name
    std::map<std::uint16_t, std::string> open_files;  // handle -> name
    std::string console;                              // the report, from console_write
    std::string standard_out;                         // bytes the stream wrote to handle 1
    bool standard_out_is_device = false;
    std::vector<Call> calls;
    std::vector<Failure> failures;
    std::vector<std::uint8_t> vector_sets;  // numbers, in the order set_vector saw them
    std::uint16_t next_handle = 5;
    std::optional<int> exit_status;
    std::jmp_buf* exit_jump = nullptr;
};

State& state();

// Clears the double and every run-time variable a program relies on
// starting from its image values.
void reset();

// Runs `body` until the program ends; returns the exit status, or nothing
// when the body returned by itself.
std::optional<int> run_to_exit(const std::function<void()>& body);

// The services of the log, in order, without the console's characters.
std::vector<platform::Service> services();

// The bytes asked of each write in the log, in order.
std::vector<std::size_t> write_counts();

// Raise the host's events as the platform would.
void raise_break();
void raise_division_trap(std::uint32_t image_offset);
void raise_overlay_trap(std::uint32_t image_offset);

// Stand-in values for what a vector holds before the run-time starts.
platform::FarPointer original_vector(std::uint8_t number);
platform::FarPointer current_vector(std::uint8_t number);

}  // namespace fake
