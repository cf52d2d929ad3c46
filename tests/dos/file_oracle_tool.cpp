// The oracle of what a run leaves (file_oracle.h), for the DOS tests'
// script, which runs on the host: one answer about a sample on standard
// output, as a decimal number or as the bytes themselves.
//
//   file_oracle chunk                               bytes of a full buffer's write
//   file_oracle write_count SAMPLE                  writes the file gets
//   file_oracle site_after_write SAMPLE K           check location after the k-th
//   file_oracle rest_of_item SAMPLE K               bytes of the item after its fill
//   file_oracle file_after_failed_write SAMPLE K [TAKEN]
//                                                   the file when the k-th write
//                                                   takes TAKEN bytes (default 0)
#include "file_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fputs(
        "usage: file_oracle chunk | write_count|site_after_write|rest_of_item|file_after_failed_write "
        "SAMPLE [K [TAKEN]]\n",
        stderr);
    return 2;
}

bool number(const char* text, std::size_t& value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    value = static_cast<std::size_t>(parsed);
    return *text != '\0' && *end == '\0';
}

void put(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "chunk") {
        std::printf("%zu\n", oracle::chunk);
        return 0;
    }
    if (argc < 3) {
        return usage();
    }
    const std::string_view question = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "file_oracle: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (question == "write_count" && argc == 3) {
        std::printf("%zu\n", oracle::write_count(sample.size()));
        return 0;
    }
    std::size_t k = 0;
    std::size_t taken = 0;
    if (argc < 4 || !number(argv[3], k) || k == 0 || (argc == 5 && !number(argv[4], taken)) || argc > 5) {
        return usage();
    }
    if (question == "site_after_write" && argc == 4) {
        std::printf("%u\n", static_cast<unsigned>(oracle::site_after_write(sample, k)));
    } else if (question == "rest_of_item" && argc == 4) {
        put(oracle::rest_of_item(sample, k));
    } else if (question == "file_after_failed_write") {
        put(oracle::file_after_failed_write(sample, k, taken));
    } else {
        return usage();
    }
    return 0;
}
