/*
 * Works out expected file contents and check locations by arithmetic on a sample's bytes.
 * write_count splits a size into full 128-byte writes plus a closing one, and the functions taking
 * k rely on it to tell the two apart. Writes count from 1; k = 0 would wrap the index of the
 * filling byte.
 */
#include "file_oracle.h"

#include "generator/check_locations.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace oracle {

std::string report(unsigned code, std::uint16_t offset) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03u at 0000:%04X.\r\n", code,
                  static_cast<unsigned>(offset));
    return line;
}

const std::string& sample(std::string_view file) {
    static std::map<std::string, std::string, std::less<>> loaded;
    if (const auto found = loaded.find(file); found != loaded.end()) {
        return found->second;
    }
    std::ifstream in(std::string(GEN4_SAMPLES_DIR) + "/" + std::string(file), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        throw std::runtime_error("missing sample " + std::string(file));
    }
    // Map nodes stay put on later insertions, so references already handed out remain valid.
    return loaded.emplace(std::string(file), std::move(bytes)).first->second;
}

std::size_t write_count(std::size_t size) {
    // An exact multiple still gets a closing write, of zero bytes: 256 gives 3 writes, 300 gives
    // 128, 128 and 44.
    return size / chunk + 1;
}

std::size_t write_size(std::size_t size, std::size_t k) {
    return k < write_count(size) ? chunk : size % chunk;
}

std::uint16_t site_after_write(const std::string& bytes, std::size_t k) {
    if (k >= write_count(bytes.size())) {
        return check_location::close;
    }
    const std::size_t filling = k * chunk - 1;
    const std::size_t first_line_end = bytes.find("\r\n") + 2;
    if (filling < first_line_end) {
        return check_location::first_line;
    }
    const char c = bytes[filling];
    return c == '\r' || c == '\n' ? check_location::row_end : check_location::element;
}

std::string rest_of_item(const std::string& bytes, std::size_t k) {
    if (k >= write_count(bytes.size())) {
        return {};
    }
    const std::size_t filling = k * chunk - 1;
    if (bytes[filling] == '\r') {
        return "\n";  // CR LF is one item
    }
    // Only a digit run extends past the filling byte: stopping at the 2 of 1234 leaves 34.
    std::size_t end = filling + 1;
    if (std::isdigit(static_cast<unsigned char>(bytes[filling])) != 0) {
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])) != 0) {
            ++end;
        }
    }
    return bytes.substr(filling + 1, end - filling - 1);
}

std::string file_after_failed_write(const std::string& bytes, std::size_t k, std::size_t taken) {
    // With k = 2 and taken = 0, bytes 0 to 127 stay and the item's tail follows them directly.
    const std::size_t before = (k - 1) * chunk;
    return bytes.substr(0, before + taken) + rest_of_item(bytes, k);
}

}  // namespace oracle
