#include "runtime/frame/error_report.h"

#include "base/string_view.h"
#include "platform/platform.h"

namespace runtime {

namespace {

constexpr base::StringView lead = "Runtime error ";
constexpr base::StringView middle = " at ";
constexpr base::StringView tail = ".\r\n";

char* put(char* to, base::StringView text) {
    for (const char ch : text) {
        *to++ = ch;
    }
    return to;
}

char* put_hex4(char* to, uint16_t value) {
    constexpr base::StringView digits = "0123456789ABCDEF";
    for (unsigned shift = 16; shift != 0;) {
        shift -= 4;
        *to++ = digits[(static_cast<unsigned>(value) >> shift) & 0xFU];
    }
    return to;
}

}  // namespace

base::Array<char, report_length> format_report(uint16_t code, CodeLocation location) {
    base::Array<char, report_length> line{};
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

void print_report(uint16_t code, CodeLocation location) {
    const auto line = format_report(code, location);
    platform::console_write(line);
}

}  // namespace runtime
