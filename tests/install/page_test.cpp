// The manual page against the code it documents. The exit statuses come
// from the run-time and its platform layer themselves (every host error
// through the real mapping, with the device-error handler installed as a
// program installs it), the report's locations from the check locations,
// and each program's figures from its parameter set and its sample file, its
// title line from the project's version; the page is read from its roff source.
#include "built_sets.h"
#include "generator/check_locations.h"
#include "generator/parameter_sets.h"
#include "platform/platform.h"
#include "platform/posix/error_numbers.h"
#include "runtime/frame/frame.h"
#include "runtime/frame/traps.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace runtime;

namespace {

using Lines = std::vector<std::string>;

// The page's source lines, section by section (the name after .SH).
std::map<std::string, Lines> page_sections() {
    std::ifstream in(GEN4_MAN_PAGE);
    EXPECT_TRUE(in) << "cannot read " << GEN4_MAN_PAGE;
    std::map<std::string, Lines> sections;
    Lines* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH ")) {
            std::string name = line.substr(4);
            std::erase(name, '"');
            current = &sections[name];
        } else if (current != nullptr) {
            current->push_back(line);
        }
    }
    return sections;
}

// The page's source lines, in order.
Lines page_lines() {
    std::ifstream in(GEN4_MAN_PAGE);
    EXPECT_TRUE(in) << "cannot read " << GEN4_MAN_PAGE;
    Lines lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The arguments of a request line, each quoted one whole.
Lines arguments(const std::string& line) {
    Lines found;
    const std::regex argument(R"re("([^"]*)"|(\S+))re");
    for (auto m = std::sregex_iterator(line.begin(), line.end(), argument); m != std::sregex_iterator();
         ++m) {
        found.push_back((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
    }
    return found;
}

// A source line as the text it shows: the macro name, quotes, font changes,
// zero-width marks and special characters dropped, except an en dash or an
// escaped minus, which become a hyphen.
std::string shown(std::string line) {
    if (line.starts_with('.')) {
        const auto blank = line.find(' ');
        line = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    line = std::regex_replace(line, std::regex(R"(\\f(\[[^\]]*\]|\(..|.))"), "");
    line = std::regex_replace(line, std::regex(R"(\\\((en|em)|\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(\\\(..|\\&)"), "");
    std::erase(line, '"');
    return line;
}

// The shown text of every item tag (the line after .TP) of a section.
Lines tags(const Lines& section) {
    Lines found;
    for (std::size_t k = 0; k + 1 < section.size(); ++k) {
        if (section[k].starts_with(".TP")) {
            found.push_back(shown(section[k + 1]));
        }
    }
    return found;
}

std::set<unsigned> numbers(const Lines& texts) {
    std::set<unsigned> found;
    const std::regex number(R"(\b[0-9]+\b)");
    for (const std::string& text : texts) {
        for (auto m = std::sregex_iterator(text.begin(), text.end(), number); m != std::sregex_iterator();
             ++m) {
            found.insert(static_cast<unsigned>(std::stoul(m->str())));
        }
    }
    return found;
}

const char* service_name(platform::Service service) {
    switch (service) {
        case platform::Service::create:
            return "the create";
        case platform::Service::write:
            return "a write";
        case platform::Service::close:
            return "the close";
        default:
            return "a service";
    }
}

// Every exit status a program can end with, each with one way to get it.
std::map<unsigned, std::string> possible_statuses() {
    std::map<unsigned, std::string> statuses;
    const auto add = [&](unsigned code, const std::string& why) { statuses.emplace(code, why); };
    add(0, "a run that ends normally");
    // The services a program calls while its handlers are in place.
    install_traps();
    for (const auto service :
         {platform::Service::create, platform::Service::write, platform::Service::close}) {
        for (int err = 1; err < 256; ++err) {
            add(platform::posix::error_number(service, err),
                std::string(service_name(service)) + " failing with errno " + std::to_string(err));
        }
    }
    restore_vectors();
    add(codes::fewer_bytes_taken, "a write taking fewer bytes than asked");
    add(codes::division_by_zero, "a division trap");
    add(codes::stack_overflow, "the stack check at entry");
    add(codes::overlay_trap, "an overlay trap");
    add(codes::keyboard_break, "a keyboard break");
    return statuses;
}

// Every code a device error can give, whichever its number.
std::set<unsigned> device_error_codes() {
    std::set<unsigned> codes;
    for (unsigned n = 0; n < 256; ++n) {
        codes.insert(critical_error_handler(platform::Service::write, static_cast<std::uint8_t>(n)));
    }
    return codes;
}

// .TH title section date source manual: the source names the package and
// the version the page documents.
TEST(ManualPage, TitleLineNamesThisVersion) {
    const Lines lines = page_lines();
    const auto title = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.starts_with(".TH "); });
    ASSERT_NE(title, lines.end()) << "the page has no .TH line";
    const Lines fields = arguments(*title);
    ASSERT_EQ(fields.size(), 6U) << *title;
    EXPECT_EQ(fields[1], "GEN4");
    EXPECT_EQ(fields[2], "1");
    EXPECT_TRUE(std::regex_match(fields[3], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << fields[3];
    EXPECT_EQ(fields[4], "gen4 " GEN4_VERSION);
}

// The sections a command's page has, in the order readers expect; each one
// the page has comes in its place, and the first six are there.
TEST(ManualPage, SectionsComeInTheConventionalOrder) {
    const Lines conventional{"NAME",        "SYNOPSIS",    "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                             "DIAGNOSTICS", "ENVIRONMENT", "FILES",       "NOTES",   "BUGS",
                             "EXAMPLES",    "AUTHORS",     "SEE ALSO"};
    Lines found;
    for (const std::string& line : page_lines()) {
        if (line.starts_with(".SH ")) {
            found.push_back(shown(line));
        }
    }
    std::size_t place = 0;
    for (const std::string& name : found) {
        const auto at = std::find(conventional.begin(), conventional.end(), name);
        ASSERT_NE(at, conventional.end()) << "a section " << name << " of no known place";
        const auto rank = static_cast<std::size_t>(at - conventional.begin());
        EXPECT_GE(rank, place) << name << " comes after " << conventional[place];
        place = std::max(place, rank);
    }
    for (const char* required : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "SEE ALSO"}) {
        EXPECT_NE(std::find(found.begin(), found.end(), required), found.end()) << "no section " << required;
    }
}

TEST(ManualPage, ExitStatusHasAnItemForEveryCodeAndNoOther) {
    const auto sections = page_sections();
    ASSERT_TRUE(sections.contains("EXIT STATUS"));
    const std::set<unsigned> listed = numbers(tags(sections.at("EXIT STATUS")));

    const auto possible = possible_statuses();
    for (const auto& [code, why] : possible) {
        EXPECT_TRUE(listed.contains(code)) << "no item for status " << code << ", given by " << why;
    }
    const auto device = device_error_codes();
    for (const unsigned code : listed) {
        EXPECT_TRUE(possible.contains(code) || device.contains(code))
            << "an item for status " << code << ", which no program can give";
    }
    // The range of the device errors is shown by its ends.
    EXPECT_TRUE(listed.contains(*device.begin()) && listed.contains(*device.rbegin()))
        << "the device errors run from " << *device.begin() << " to " << *device.rbegin();
}

TEST(ManualPage, DiagnosticsNameEveryCheckSiteAndNoOther) {
    const auto sections = page_sections();
    ASSERT_TRUE(sections.contains("DIAGNOSTICS"));
    std::set<std::string> expected;
    for (const std::uint16_t site :
         {check_location::entry, check_location::create, check_location::first_line, check_location::element,
          check_location::row_end, check_location::close}) {
        char location[10];
        std::snprintf(location, sizeof location, "0000:%04X", static_cast<unsigned>(site));
        expected.insert(location);
    }
    std::set<std::string> listed;
    for (const std::string& tag : tags(sections.at("DIAGNOSTICS"))) {
        listed.insert(tag);
    }
    EXPECT_EQ(listed, expected);
}

// Each program's row in the table of the description: name, N, K, file,
// size. The sizes are those of the sample files the programs must write.
TEST(ManualPage, DescriptionGivesEachProgramsFigures) {
    const std::map<std::string, GeneratorParams> sets{GEN4_BUILT_SETS};
    const auto sections = page_sections();
    ASSERT_TRUE(sections.contains("DESCRIPTION"));
    const Lines& description = sections.at("DESCRIPTION");

    for (const auto& [program, params] : sets) {
        SCOPED_TRACE(program);
        const std::string file(params.output_name.data(), params.output_name.size());
        const auto sample = std::filesystem::path(GEN4_SAMPLES_DIR) / file;
        ASSERT_TRUE(std::filesystem::exists(sample)) << "no sample file " << sample;
        const auto size = std::filesystem::file_size(sample);
        const std::string row = program + ";" + std::to_string(params.size) + ";" +
                                std::to_string(params.max_weight) + ";" + file + ";" + std::to_string(size);
        EXPECT_NE(std::find(description.begin(), description.end(), row), description.end())
            << "the table has no row " << row;
    }
    // And no row for a program that is not built.
    const auto rows = std::count_if(description.begin(), description.end(), [](const std::string& line) {
        return std::regex_match(line, std::regex("[a-z0-9_]+;[0-9]+;[0-9]+;[^;]+;[0-9]+"));
    });
    EXPECT_EQ(static_cast<std::size_t>(rows), sets.size());
}

// Wherever the page counts the programs, it counts those built: a program
// added by the recipe must not leave it saying "four programs".
TEST(ManualPage, CountsOfProgramsAreTheProgramsBuilt) {
    const std::map<std::string, GeneratorParams> sets{GEN4_BUILT_SETS};
    const Lines words{"one",   "two",   "three", "four", "five",   "six",
                      "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
    const std::regex count(R"(\b([A-Za-z]+|[0-9]+) programs?\b)");
    for (const std::string& line : page_lines()) {
        const std::string text = shown(line);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), count); m != std::sregex_iterator();
             ++m) {
            std::string word = (*m)[1].str();
            std::transform(word.begin(), word.end(), word.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto at = std::find(words.begin(), words.end(), word);
            std::size_t said = 0;
            if (at != words.end()) {
                said = static_cast<std::size_t>(at - words.begin()) + 1;
            } else if (std::isdigit(static_cast<unsigned char>(word[0])) != 0) {
                said = std::stoul(word);
            } else {
                continue;
            }
            EXPECT_EQ(said, sets.size()) << "the page says \"" << m->str() << "\" where " << sets.size()
                                         << " programs are built: " << line;
        }
    }
}

}  // namespace
