// Runs that meet a real fault of the system: what the create finds in the
// file's place, a file-size limit, a small full file system, a read-only
// one. Each ends with its code, its check location's report and the file as
// the system left it.
#include "expectations.h"
#include "generator/check_locations.h"
#include "requirements.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What a folder holds: each name with its type and, for a file, its bytes.
std::map<std::string, std::string> snapshot(const std::string& path) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(path)) {
        const auto type = entry.symlink_status().type();
        std::string what = std::to_string(static_cast<int>(type));
        if (type == fs::file_type::regular) {
            what.append(":").append(read_file(entry.path().string()));
        }
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

// The program meets what `prepare` puts in its way at the create: it ends
// there with `code` and leaves its folder as it was.
void expect_create_fault(unsigned code, const std::function<void(const ScratchDir&, Launch&)>& prepare) {
    const Program& p = program("gen4_6");
    ScratchDir dir;
    Launch l = launch(p.path, dir);
    prepare(dir, l);
    const auto before = l.remove_dir ? decltype(snapshot("")){} : snapshot(dir.path());
    expect_failure(run(l), code, check_location::create);
    if (!l.remove_dir) {
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

TEST(CreateMeetsARealFault, EndsAtTheCreateAndChangesNothing) {
    const char* file = program("gen4_6").file;
    struct Case {
        const char* name;
        unsigned code;
        std::function<void(const ScratchDir&, Launch&)> prepare;
    };
    const Case cases[] = {
        {"working directory removed", 3, [](const ScratchDir&, Launch& l) { l.remove_dir = true; }},
        {"a directory in the file's place", 5,
         [file](const ScratchDir& d, Launch&) { fs::create_directory(d / file); }},
        // Opening a socket's name fails with ENXIO: the drive is not ready.
        {"a socket in the file's place", 152,
         [file](const ScratchDir& d, Launch&) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = d / file;
             ASSERT_LT(name.size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, name.c_str());
             const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(s);
         }},
        // The limit is set once the program's libraries are loaded.
        {"no free descriptor", 4,
         [](const ScratchDir&, Launch& l) {
             l.extra_env = {"LD_PRELOAD=" GEN4_NOFILE_PRELOAD, "GEN4_NOFILE_LIMIT=3"};
         }},
        // A 16-bit handle cannot name it.
        {"the lowest free descriptor above 65535", 4,
         [](const ScratchDir&, Launch& l) { l.extra_env = {"LD_PRELOAD=" GEN4_HIGH_DESCRIPTOR_PRELOAD}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_create_fault(c.code, c.prepare);
    }
}

// The file to create is the program being run: ETXTBSY. Under qemu-user
// the program is no executable the system runs but a file the emulator
// maps, so the system never refuses the create there.
TEST(CreateMeetsARealFault, TheRunningProgramAsTheFile) {
#ifdef GEN4_UNDER_EMULATOR
    const std::string why =
        "under qemu-user the system does not run the program's file, so a create of it cannot give ETXTBSY";
    requirements::note_skip(why);
    GTEST_SKIP() << why;
#endif
    const char* file = program("gen4_6").file;
    expect_create_fault(5, [file](const ScratchDir& d, Launch& l) {
        fs::copy_file(l.argv[0], d / file);
        l.argv[0] = d / file;
    });
}

// Descriptor 0 is free, but a file may not take a standard handle's
// number, and no number above them is allowed: no descriptor is free.
TEST(CreateMeetsARealFault, NoFreeDescriptorButAClosedStandardHandles) {
    expect_create_fault(4, [](const ScratchDir&, Launch& l) {
        l.extra_env = {"LD_PRELOAD=" GEN4_NOFILE_PRELOAD, "GEN4_NOFILE_LIMIT=3"};
        l.close_stdin = true;
    });
}

// Under a descriptor limit of 0 to 3 no number above the standard handles
// is free, and the create ends with 4 whatever the limit. A static program
// starts under the limit itself; a dynamic one could not load its
// libraries, so the limit comes once they are loaded.
TEST(CreateMeetsARealFault, EveryDescriptorLimitBelowTheFirstFileNumberGives4) {
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{2}, rlim_t{3}}) {
        SCOPED_TRACE(::testing::Message() << "RLIMIT_NOFILE " << limit);
        expect_create_fault(4, [limit](const ScratchDir&, Launch& l) {
#ifdef GEN4_STATIC_PROGRAMS
            l.limits = {{RLIMIT_NOFILE, limit}};
#else
            l.extra_env = {"LD_PRELOAD=" GEN4_NOFILE_PRELOAD, "GEN4_NOFILE_LIMIT=" + std::to_string(limit)};
#endif
        });
    }
}

// One standard handle closed, no null device to fill it with, and no
// number free above the standard ones: the create is refused before the
// file is opened, so an existing file keeps its bytes and no new one is
// left behind.
TEST(CreateMeetsARealFault, RefusedNumberLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        bool existing;
        bool close_stdin;
        bool close_stdout;
    };
    const Case cases[] = {
        {"standard input closed, the file exists", true, true, false},
        {"standard input closed, no file yet", false, true, false},
        {"standard output closed, the file exists", true, false, true},
        {"standard output closed, no file yet", false, false, true},
    };
    const Program& p = program("gen4_6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.existing) {
            std::ofstream(dir / p.file, std::ios::binary) << "an earlier run's bytes";
        }
        Launch l = launch(p.path, dir);
        l.extra_env = {"LD_PRELOAD=" GEN4_NOFILE_PRELOAD ":" GEN4_NO_NULL_DEVICE_PRELOAD,
                       "GEN4_NOFILE_LIMIT=3"};
        l.close_stdin = c.close_stdin;
        l.close_stdout = c.close_stdout;
        const auto before = snapshot(dir.path());
        const Result r = run(l);
        ASSERT_TRUE(r.exited) << "ended by signal " << r.status;
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.out, c.close_stdout ? "" : report(4, check_location::create));
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// A character device that refuses every write, the full device: the write
// at the end of the first line fails, and so does the run, right there.
TEST(RefusingDevice, FailsWithFewerBytesTakenAtTheFirstLine) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        ScratchDir dir;
        fs::create_symlink("/dev/full", dir / p.file);
        expect_failure(run(launch(p.path, dir)), 101, check_location::first_line);
    }
}

// A file-size limit (SIGXFSZ starts at its default in the child; the
// program ignores it) makes the write that crosses it come back short,
// and every later one take nothing: the file is the first `limit` bytes.
enum class Cut { inside_element, at_row_end, at_close };

// A limit whose cut is of the kind asked, from the sample's bytes; 0 when
// the sample offers none.
std::size_t limit_for(const std::string& s, Cut cut) {
    const std::size_t full = s.size() / chunk;
    const auto digit = [&s](std::size_t at) { return std::isdigit(static_cast<unsigned char>(s[at])) != 0; };
    for (std::size_t k = 1; k <= full; ++k) {
        const std::uint16_t site = site_after_write(s, k);
        if (cut == Cut::inside_element && site == check_location::element) {
            // The file ends between two digits of one number.
            for (std::size_t limit = (k - 1) * chunk + 1; limit < k * chunk; ++limit) {
                if (digit(limit - 1) && digit(limit)) {
                    return limit;
                }
            }
        }
        if (cut == Cut::at_row_end && site == check_location::row_end) {
            return (k - 1) * chunk + chunk / 2;
        }
    }
    if (cut == Cut::at_close && s.size() % chunk != 0) {
        return full * chunk + (s.size() % chunk) / 2;
    }
    return 0;
}

std::string cut_name(Cut cut) {
    switch (cut) {
        case Cut::inside_element:
            return "InsideAnElement";
        case Cut::at_row_end:
            return "AtARowEnd";
        default:
            return "AtTheClose";
    }
}

void PrintTo(Cut cut, std::ostream* os) {
    *os << cut_name(cut);
}

class FileSizeLimit : public ::testing::TestWithParam<Cut> {};

TEST_P(FileSizeLimit, CutsTheFileWhereTheLimitIsAndReportsTheSite) {
    const std::uint16_t site = GetParam() == Cut::inside_element ? check_location::element
                               : GetParam() == Cut::at_row_end   ? check_location::row_end
                                                                 : check_location::close;
    int tried = 0;
    for (const Program& p : programs()) {
        const std::string& s = sample(p);
        const std::size_t limit = limit_for(s, GetParam());
        if (limit == 0) {
            continue;  // no write of this sample fills the buffer there
        }
        ++tried;
        SCOPED_TRACE(std::string(p.name) + ", limit " + std::to_string(limit));
        ASSERT_EQ(site_after_write(s, limit / chunk + 1), site);
        ScratchDir dir;
        Launch l = launch(p.path, dir);
        l.limits = {{RLIMIT_FSIZE, limit}};
        expect_failure(run(l), 101, site);
        EXPECT_EQ(read_file(dir / p.file), s.substr(0, limit));
    }
    EXPECT_GT(tried, 0) << "no sample has a write of this kind";
}

INSTANTIATE_TEST_SUITE_P(, FileSizeLimit,
                         ::testing::Values(Cut::inside_element, Cut::at_row_end, Cut::at_close),
                         [](const ::testing::TestParamInfo<Cut>& param) { return cut_name(param.param); });

// Enters a user namespace of the test's own, with a mount namespace: the
// user keeps its own ids there and gains the right to mount, which the
// programs it starts lose again at their exec (their ids are not root's).
bool enter_user_namespace() {
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    return true;
}

// A tmpfs mounted on a scratch folder, in a mount namespace of the test's
// own when it can have one (an ordinary user's in a user namespace), so
// that nothing outlives the test process.
class SmallFileSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (unshare(CLONE_NEWNS) == 0 || enter_user_namespace()) {
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        }
    }

    // Mounts with `options`; false (with the reason in `why_not`) when
    // the system does not allow it.
    bool mount_tmpfs(unsigned long flags, const std::string& options) {
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, options.c_str()) != 0) {
            why_not_ = std::string(
                           "cannot mount a tmpfs here (privilege: CAP_SYS_ADMIN in a mount namespace, or an "
                           "unprivileged user namespace): ") +
                       std::strerror(errno);
            return false;
        }
        mounted_ = true;
        return true;
    }

    void TearDown() override {
        if (mounted_) {
            umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }

    ScratchDir dir_;
    bool mounted_ = false;
    std::string why_not_;
};

TEST_F(SmallFileSystem, FullDiskKeepsWhatFitAndReportsShortWrite) {
    constexpr std::size_t capacity = 4096;
    if (!mount_tmpfs(0, "size=" + std::to_string(capacity))) {
        GEN4_REQUIRE_PRIVILEGE(false, why_not_);
    }
    for (const char* name : {"gen4_6", "gen4_7"}) {
        const Program& p = program(name);
        SCOPED_TRACE(name);
        const std::string& s = sample(p);
        ASSERT_GT(s.size(), capacity);
        const Result r = run(launch(p.path, dir_));
        const std::string got = read_file(dir_ / p.file);
        EXPECT_GT(got.size(), 0U);
        EXPECT_LE(got.size(), capacity);
        EXPECT_EQ(got, s.substr(0, got.size())) << "the file is not a prefix of the sample";
        // The write that found the disk full is the one after the last
        // that was taken whole.
        expect_failure(r, 101, site_after_write(s, got.size() / chunk + 1));
        std::error_code ignored;
        fs::remove(dir_ / p.file, ignored);
    }
}

TEST_F(SmallFileSystem, NoInodeLeftDeniesTheCreate) {
    if (!mount_tmpfs(0, "size=65536,nr_inodes=1")) {
        GEN4_REQUIRE_PRIVILEGE(false, why_not_);
    }
    const Program& p = program("gen4_6");
    expect_failure(run(launch(p.path, dir_)), 5, check_location::create);
    EXPECT_FALSE(exists(dir_ / p.file));
}

TEST_F(SmallFileSystem, ReadOnlyMountIsWriteProtected) {
    if (!mount_tmpfs(MS_RDONLY, "size=65536")) {
        GEN4_REQUIRE_PRIVILEGE(false, why_not_);
    }
    const Program& p = program("gen4_6");
    expect_failure(run(launch(p.path, dir_)), 150, check_location::create);
    EXPECT_FALSE(exists(dir_ / p.file));
}

}  // namespace
}  // namespace e2e
