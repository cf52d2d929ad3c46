// The generator body against the test double: the bytes, the order of the
// writes, and the location each failure is reported at.
#include "fake_platform.h"
#include "file_oracle.h"
#include "generator/check_locations.h"
#include "generator/parameter_sets.h"
#include "generator/random_source.h"
#include "generator_fixture.h"
#include "runtime/frame/frame.h"
#include "runtime/stream/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

using platform::Service;

namespace {

TEST(RandomSource, StartsFromZeroAndStepsByTheFixedRecurrence) {
    RandomSource source;
    EXPECT_EQ(source.step(), 1U);
    EXPECT_EQ(source.step(), 134775814U);
    RandomSource fresh;
    EXPECT_EQ(fresh.next_below(700), 0) << "the first draw of a run";
    EXPECT_EQ(fresh.next_below(700) + 1, 22) << "M[1][2] of the 10 by 10 set";
    const std::uint32_t before = fresh.random_seed;
    EXPECT_EQ(fresh.next_below(0), 0);
    EXPECT_NE(fresh.random_seed, before) << "a range of 0 still takes a step";
}

// A draw is floor(seed * range / 2^32) of the stepped seed: the seed
// before each case is the one whose step gives `stepped`.
TEST(RandomSource, ADrawIsTheTopOfTheWideProduct) {
    constexpr std::uint32_t inverse = 3645876429U;  // of the multiplier, mod 2^32
    static_assert(inverse * RandomSource::multiplier == 1U);
    struct Case {
        std::uint32_t stepped;
        std::uint16_t range;
        std::uint16_t draw;
    };
    const Case cases[] = {
        {0xFFFFFFFFU, 700, 699}, {0xFFFFFFFFU, 65535, 65534}, {0x80000000U, 955, 477}, {0x10000000U, 99, 6},
        {0xC0000000U, 2, 1},     {0x00000001U, 65535, 0},     {0x3FFFFFFFU, 4, 0},     {0x40000000U, 4, 1},
    };
    for (const Case& c : cases) {
        RandomSource source;
        source.random_seed = (c.stepped - 1U) * inverse;
        EXPECT_EQ(source.next_below(c.range), c.draw) << std::hex << c.stepped << " " << std::dec << c.range;
        EXPECT_EQ(source.random_seed, c.stepped);
    }
}

// The figures of the shipped sets' matrices, worked out apart from the
// generator. A set added later is held to its sample alone.
struct Figures {
    const GeneratorParams* params;
    std::size_t size;
    long sum;
    int smallest;
    int largest;
};

const Figures figures[] = {
    {&parameter_sets::gen4_4, 394, 30226, 15, 684},
    {&parameter_sets::gen4_5, 868, 90124, 7, 899},
    {&parameter_sets::gen4_6, 13978, 1667722, 1, 955},
    {&parameter_sets::gen4_7, 28582, 482382, 1, 99},
};

const Figures* figures_of(const GeneratorParams* set) {
    const auto row = std::find_if(std::begin(figures), std::end(figures),
                                  [set](const Figures& f) { return f.params == set; });
    return row == std::end(figures) ? nullptr : row;
}

const std::string& sample(const char* name) {
    return oracle::sample(name);
}

class GeneratorTest : public GeneratorFixture {};

// The static storage a program's matrix lives in holds exactly the cells
// the matrix addresses, from (1, 1) to (N, N), for every set: a cell short
// and the last row's last weight lands beyond it, where nothing checks.
template <std::size_t... k>
void expect_storage_fits_each_order(std::index_sequence<k...>) {
    const auto expect_fits = [](auto& storage, std::int16_t order) {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        WeightMatrix matrix(storage, order);
        EXPECT_EQ(&matrix.at(1, 1), std::begin(storage));
        EXPECT_EQ(&matrix.at(order, order) + 1, std::end(storage));
    };
    (expect_fits(MatrixStorage<parameter_sets::all[k]->size>::cells, parameter_sets::all[k]->size), ...);
}

TEST(MatrixStorage, HoldsEveryCellOfItsOrderAndNoMore) {
    expect_storage_fits_each_order(std::make_index_sequence<parameter_sets::all.size()>{});
}

TEST_F(GeneratorTest, EachSetWritesItsSampleWithTheFiguresOfItsMatrix) {
    // The tests that take every set take them from the list: a shipped set
    // left out of it would go untested.
    for (const Figures& f : figures) {
        EXPECT_NE(std::find(parameter_sets::all.begin(), parameter_sets::all.end(), f.params),
                  parameter_sets::all.end())
            << std::string(f.params->output_name.data(), f.params->output_name.size())
            << " is not in parameter_sets::all";
    }
    for (const GeneratorParams* set : parameter_sets::all) {
        SetUp();
        const GeneratorParams& p = *set;
        const std::string name(p.output_name.data(), p.output_name.size());
        const Figures* f = figures_of(set);
        EXPECT_EQ(run(p), 0);
        const std::string& bytes = fake::state().files[name];
        if (f != nullptr) {
            EXPECT_EQ(bytes.size(), f->size);
        }
        EXPECT_EQ(bytes, oracle::sample(name)) << name;
        EXPECT_EQ(fake::state().console, "");

        // The matrix itself: symmetric, 0 on the diagonal, 1..K elsewhere.
        const auto n = static_cast<std::size_t>(p.size);
        long sum = 0;
        int smallest = 1 << 20;
        int largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                const int v = cells[i * n + j];
                sum += v;
                EXPECT_EQ(v, cells[j * n + i]);
                if (i == j) {
                    EXPECT_EQ(v, 0);
                } else {
                    smallest = std::min(smallest, v);
                    largest = std::max(largest, v);
                }
            }
        }
        if (f != nullptr) {
            EXPECT_EQ(sum, f->sum);
            EXPECT_EQ(smallest, f->smallest);
            EXPECT_EQ(largest, f->largest);
        }

        // N(N+1)/2 draws, diagonal included.
        RandomSource expected;
        for (std::size_t k = 0; k < n * (n + 1) / 2; ++k) {
            expected.step();
        }
        EXPECT_EQ(random_source.random_seed, expected.random_seed);

        // Its first line, and the text parsed back gives the matrix.
        std::istringstream text(bytes);
        int order = 0;
        text >> order;
        EXPECT_EQ(order, p.size);
        for (std::size_t k = 0; k < n * n; ++k) {
            int v = -1;
            text >> v;
            ASSERT_EQ(v, cells[k]);
        }
    }
}

TEST_F(GeneratorTest, TheFileReachesTheSystemAsTheBufferFillsAndTheRestAtTheClose) {
    EXPECT_EQ(run(parameter_sets::gen4_6), 0);
    std::vector<Service> expected{Service::device_info, Service::create, Service::device_info};
    expected.insert(expected.end(), 13978 / stream_buffer_size, Service::write);
    expected.push_back(Service::write);  // 26 bytes, at the close
    expected.push_back(Service::close);
    expected.insert(expected.end(), 19, fake::set_vector_service);
    EXPECT_EQ(fake::services(), expected);
    EXPECT_EQ(fake::state().calls[fake::state().calls.size() - 21].count, 26);
}

TEST_F(GeneratorTest, ASecondRunTruncatesTheFile) {
    fake::state().files["4_4.tst"] = std::string(1000, 'x');
    EXPECT_EQ(run(parameter_sets::gen4_4), 0);
    EXPECT_EQ(fake::state().files["4_4.tst"], sample("4_4.tst"));
}

TEST_F(GeneratorTest, EachFailureIsReportedAtItsOwnSiteAndLeavesWhatWasAccepted) {
    const std::string whole = sample("4_7.tst");
    // A write whose last byte is part of a row end, and one that is not.
    std::size_t row_end_write = 0;
    for (std::size_t k = 1; k * stream_buffer_size <= whole.size(); ++k) {
        if (oracle::site_after_write(whole, k) == check_location::row_end) {
            row_end_write = k;
            break;
        }
    }
    ASSERT_NE(row_end_write, 0U);
    const std::uint16_t first_write_site = oracle::site_after_write(whole, 1);
    const std::uint16_t third_write_site = oracle::site_after_write(whole, 3);
    struct Case {
        fake::Failure failure;
        std::uint16_t code;
        std::uint16_t site;
        std::size_t kept;  // bytes of the sample left in the file
    };
    const Case cases[] = {
        {{.service = Service::create, .nth = 1, .error = 3}, 3, check_location::create, 0},
        {{.service = Service::create, .nth = 1, .error = 5}, 5, check_location::create, 0},
        {{.service = Service::write, .nth = 1, .accepted = 60}, 101, first_write_site, 60},
        {{.service = Service::write, .nth = static_cast<int>(row_end_write), .accepted = 10},
         101,
         check_location::row_end,
         (row_end_write - 1) * stream_buffer_size + 10},
        {{.service = Service::write, .nth = 3, .error = 6},
         6,
         third_write_site,
         2 * std::size_t{stream_buffer_size}},
        {{.service = Service::write,
          .nth = static_cast<int>(whole.size() / stream_buffer_size + 1),
          .accepted = 5},
         101,
         check_location::close,
         whole.size() / stream_buffer_size * stream_buffer_size + 5},
        {{.service = Service::close, .nth = 1, .error = 6}, 6, check_location::close, whole.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - std::begin(cases)));
        SetUp();
        fake::state().failures.push_back(c.failure);
        // What was not written at the failure is flushed by the
        // termination's close; let that one take nothing more.
        if (c.failure.service == Service::write) {
            fake::state().failures.push_back(
                {.service = Service::write, .nth = c.failure.nth + 1, .accepted = 0});
        }
        EXPECT_EQ(run(parameter_sets::gen4_7), c.code);
        EXPECT_EQ(fake::state().console, oracle::report(c.code, c.site));
        EXPECT_EQ(fake::state().files["4_7.tst"],
                  c.failure.service == Service::create ? "" : whole.substr(0, c.kept));
        EXPECT_TRUE(fake::state().open_files.empty());
        if (c.failure.service == Service::create) {
            EXPECT_EQ(random_source.random_seed, 0U) << "nothing drawn before a failed create";
        }
    }
}

// A stack too small for the body's stack frame: the entry check ends the run
// before the create, and the report names that check.
TEST_F(GeneratorTest, AStackThatIsTooSmallIsReportedAtTheEntryCheck) {
    const std::uint16_t kept_limit = stack_limit;
    stack_limit = 0xFFFF;
    const auto status = run(parameter_sets::gen4_4);
    stack_limit = kept_limit;
    EXPECT_EQ(status, 202);
    EXPECT_EQ(fake::state().console, oracle::report(202, check_location::entry));
    EXPECT_TRUE(fake::state().files.empty()) << "nothing created";
}

}  // namespace
