/*
 * Builds the termination message in a fixed array and hands it to the console in one call. Each
 * helper writes where its pointer stands and returns the position after its last character, so the
 * pieces chain. None of them checks for the end of the array.
 */
#include "runtime/frame/error_report.h"

#include "platform/platform.h"

#include <string_view>

namespace runtime {

namespace {

constexpr std::string_view lead = "Runtime error ";
constexpr std::string_view middle = " at ";
constexpr std::string_view tail = ".\r\n";

char* put(char* to, std::string_view text) {
    for (const char ch : text) {
        *to++ = ch;
    }
    return to;
}

char* put_hex4(char* to, std::uint16_t value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    // Shifts of 12, 8, 4 and 0 keep leading zeros: 0x1A0 gives 01A0.
    for (unsigned shift = 16; shift != 0;) {
        shift -= 4;
        *to++ = digits[(static_cast<unsigned>(value) >> shift) & 0xFU];
    }
    return to;
}

}  // namespace

std::array<char, report_length> format_report(std::uint16_t code, CodeLocation location) {
    // 14 + 3 + 4 + 9 + 3 characters fill the 33 exactly, so a longer text needs a larger
    // report_length.
    std::array<char, report_length> line{};
    // The number shown is the exit status, the code's low 8 bits (0xFFFF
    // shows as 255), so three digits always suffice.
    const unsigned v = code & 0xFFU;
    char* to = put(line.data(), lead);
    *to++ = static_cast<char>('0' + v / 100);
    *to++ = static_cast<char>('0' + v % 100 / 10);
    *to++ = static_cast<char>('0' + v % 10);
    to = put(to, middle);
    to = put_hex4(to, location.segment);
    *to++ = ':';
    to = put_hex4(to, location.offset);
    put(to, tail);
    return line;
}

void print_report(std::uint16_t code, CodeLocation location) {
    const auto line = format_report(code, location);
    platform::console_write(line);
}

}  // namespace runtime
