// The programs allocate nothing: they import no allocator, and a run under
// an interposed allocator that logs every call leaves no log.
#include "expectations.h"
#include "generator/check_locations.h"

#include <set>
#include <sstream>

namespace e2e {
namespace {

// The names of the symbols a binary takes from shared libraries.
std::set<std::string> imported_symbols(const std::string& binary) {
    ScratchDir dir;
    Launch l;
    // -D reads the dynamic symbol table, which stays in a binary even after its ordinary symbols
    // are stripped.
    l.argv = {GEN4_NM, "-D", "--undefined-only", binary};
    l.dir = dir.path();
    const Result r = run(l);
    // An ASSERT cannot stand in a function that returns a value, so after a failure here the
    // caller still gets a set, perhaps an empty one.
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    std::set<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // The name is the last word of the line, cut at its version suffix: "U free@VERSION" gives
        // "free". A name with no "@" is kept whole, as find then returns npos.
        std::string name = line.substr(line.find_last_of(' ') + 1);
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

bool is_allocator(const std::string& name) {
    static const std::set<std::string> c_allocator{
        "malloc",         "calloc",   "realloc", "reallocarray", "free",   "aligned_alloc",
        "posix_memalign", "memalign", "valloc",  "pvalloc",      "strdup", "strndup"};
    // operator new and operator delete, in every form.
    return c_allocator.count(name) != 0 || name.starts_with("_Znw") || name.starts_with("_Zna") ||
           name.starts_with("_Zdl") || name.starts_with("_Zda");
}

TEST(NoHeap, ProgramsImportNoAllocator) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const std::set<std::string> imported = imported_symbols(p.path);
        // An empty list would pass the loop below without testing anything.
        EXPECT_EQ(imported.count("write"), 1U) << "the symbol list was not read";
        for (const std::string& name : imported) {
            EXPECT_FALSE(is_allocator(name)) << p.name << " imports " << name;
        }
    }
}

// Each test gets a new fixture, and so a log that does not exist until the preloaded counter notes
// its first call.
class AllocationLog : public ::testing::Test {
protected:
    Launch counted(const std::string& path, const ScratchDir& dir) const {
        Launch l = launch(path, dir);
        l.extra_env = {"LD_PRELOAD=" GEN4_ALLOC_COUNTER, "GEN4_ALLOC_LOG=" + log_};
        return l;
    }

    ScratchDir log_dir_;
    // Built from log_dir_, which must therefore be declared before it.
    std::string log_ = log_dir_ / "allocations";
};

// The control for the next test: it shows that the counter is really loaded and logging, so that a
// missing log means no calls.
TEST_F(AllocationLog, SeesTheAllocationsOfAProgramThatMakesThem) {
    ScratchDir dir;
    const Result r = run(counted(GEN4_ALLOCATING_CONTROL, dir));
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_NE(read_file(log_).find("malloc\n"), std::string::npos) << read_file(log_);
}

TEST_F(AllocationLog, ProgramsAllocateNothingWhetherTheyEndWellOrNot) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        ScratchDir dir;
        expect_silent_success(run(counted(p.path, dir)));
        EXPECT_EQ(read_file(dir / p.file), sample(p));
    }
    const Program& p = program("gen4_6");
    {
        SCOPED_TRACE("create fails");
        ScratchDir dir;
        Launch l = counted(p.path, dir);
        // Ends in code 3, the one a create refused with ENOENT gets.
        l.remove_dir = true;
        expect_failure(run(l), 3, check_location::create);
    }
    {
        SCOPED_TRACE("a write falls short, the termination flushes the rest");
        ScratchDir dir;
        Launch l = counted(p.path, dir);
        // The limit has to cut the second write for the check expected below to be the right one.
        l.limits = {{RLIMIT_FSIZE, 200}};
        expect_failure(run(l), 101, site_after_write(sample(p), 2));
    }
    // All the runs above share this log, so one call in any of them fails the test here.
    EXPECT_FALSE(exists(log_)) << read_file(log_);
}

}  // namespace
}  // namespace e2e
