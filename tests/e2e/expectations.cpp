#include "expectations.h"

#include "generator/check_sites.h"
#include "generator/parameter_sets.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace e2e {

const std::array<Program, 4>& programs() {
    static const std::array<Program, 4> all{{
        {"gen4_4", GEN4_4_PATH, GEN4_4_SANITIZED_PATH, parameter_sets::gen4_4.output_name.data()},
        {"gen4_5", GEN4_5_PATH, GEN4_5_SANITIZED_PATH, parameter_sets::gen4_5.output_name.data()},
        {"gen4_6", GEN4_6_PATH, GEN4_6_SANITIZED_PATH, parameter_sets::gen4_6.output_name.data()},
        {"gen4_7", GEN4_7_PATH, GEN4_7_SANITIZED_PATH, parameter_sets::gen4_7.output_name.data()},
    }};
    return all;
}

const Program& program(const std::string& name) {
    for (const Program& p : programs()) {
        if (name == p.name) {
            return p;
        }
    }
    throw std::invalid_argument("no program " + name);
}

const std::string& sample(const Program& p) {
    static std::map<std::string, std::string> loaded;
    auto [it, fresh] = loaded.try_emplace(p.file);
    if (fresh) {
        it->second = read_file(std::string(GEN4_SAMPLES_DIR) + "/" + p.file);
        if (it->second.empty()) {
            throw std::runtime_error(std::string("missing sample ") + p.file);
        }
    }
    return it->second;
}

std::string report(unsigned code, std::uint16_t site) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03u at 0000:%04X.\r\n", code, site);
    return line;
}

std::size_t write_count(std::size_t size) {
    return size / chunk + 1;
}

std::uint16_t site_after_write(const std::string& bytes, std::size_t k) {
    if (k >= write_count(bytes.size())) {
        return check_site::close;
    }
    const std::size_t filling = k * chunk - 1;
    const std::size_t first_line_end = bytes.find("\r\n") + 2;
    if (filling < first_line_end) {
        return check_site::first_line;
    }
    const char c = bytes[filling];
    return c == '\r' || c == '\n' ? check_site::row_end : check_site::element;
}

std::string rest_of_item(const std::string& bytes, std::size_t k) {
    if (k >= write_count(bytes.size())) {
        return {};
    }
    const std::size_t filling = k * chunk - 1;
    if (bytes[filling] == '\r') {
        return "\n";  // CR LF is one item
    }
    std::size_t end = filling + 1;
    if (std::isdigit(static_cast<unsigned char>(bytes[filling])) != 0) {
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])) != 0) {
            ++end;
        }
    }
    return bytes.substr(filling + 1, end - filling - 1);
}

std::string file_after_lost_write(const std::string& bytes, std::size_t k) {
    return bytes.substr(0, (k - 1) * chunk) + rest_of_item(bytes, k);
}

void expect_failure(const Result& r, unsigned code, std::uint16_t site) {
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    EXPECT_EQ(r.status, static_cast<int>(code));
    EXPECT_EQ(r.out, report(code, site));
    EXPECT_EQ(r.err, "");
}

void expect_silent_success(const Result& r) {
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status << (r.timed_out ? ", killed at the limit " : " ")
                          << r.failure;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

Launch launch(const std::string& path, const ScratchDir& cwd) {
    Launch l;
    l.argv = {path};
    l.dir = cwd.path();
    return l;
}

}  // namespace e2e
