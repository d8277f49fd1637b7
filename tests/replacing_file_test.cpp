// SPDX-License-Identifier: MIT
// The temporary file behind every save: its name, the owner it passes on,
// and its removal when the program is asked to end mid-write, or its having
// no name to remove. Each way it can be made is tried: unnamed, where the
// folder's file system has such files, and named, as where it has none.
#include "core/interrupt_cleanup.h"
#include "core/replacing_file.h"
#include "core/replacing_file_system.h"
#include "formats/registry.h"

#include "picture_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <regex>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

const std::regex kTemporaryName(R"(\..*\.strview-partial-[A-Za-z0-9]{6})");

// The two ways ReplacingFile makes its temporary file: unnamed where the
// folder's file system has such files (Linux's usual way), or named from the
// start, as everywhere else. The named way is forced by the switch only tests
// turn; the unnamed one is taken only where the system has it.
enum class Way { unnamedWherePossible, namedOnly };
constexpr Way kWays[] = {Way::unnamedWherePossible, Way::namedOnly};

const char* nameOf(Way way)
{
    return way == Way::namedOnly ? "named" : "unnamed";
}

class WrittenThe {
public:
    explicit WrittenThe(Way way) { replacing::allowUnnamed(way == Way::unnamedWherePossible); }
    ~WrittenThe() { replacing::allowUnnamed(true); }
    WrittenThe(const WrittenThe&) = delete;
    WrittenThe& operator=(const WrittenThe&) = delete;
};

// Whether a ReplacingFile writing into `folder` the given way has no name
// until commit: the system's answer, not the program's.
bool unnamedIn(Way way, const std::filesystem::path& folder)
{
    return way == Way::unnamedWherePossible && test::hasUnnamedFiles(folder);
}

// Runs `child` in a forked process and returns its wait status.
int inChild(const std::function<void()>& child, const std::function<void(pid_t)>& parent = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);  // a hang ends as SIGALRM, which no case expects
        child();
        ::_exit(0);
    }
    if (parent)
        parent(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The name is the same whichever way: had from the start, or given at commit
// (and kept by temporaryPath()) to an unnamed file.
TEST(ReplacingFileName, FitsTheFolderAndStartsWithTheTargetsName)
{
    struct Case {
        std::string name;
        std::string kept;  // the part of the name the temporary name starts with
    };
    const std::string long231(231, 'n');
    const std::string accented = std::string(230, 'a') + "\xc3\xa9" + ".bmp";  // an é across the cut
    const Case cases[] = {
        {"a", "a"},
        {"picture.str", "picture.str"},
        {long231, long231},
        {long231 + "x", long231},
        {std::string(246, 'n') + ".bmp", long231},
        {std::string(251, 'n') + ".bmp", long231},
        {accented, std::string(230, 'a')},
    };
    for (const Way way : kWays)
        for (const Case& c : cases) {
            TempDir dir;
            const WrittenThe kind(way);
            {
                ReplacingFile out(dir / c.name);
                const std::filesystem::path before = out.temporaryPath();
                EXPECT_EQ(before.empty(), unnamedIn(way, dir.path())) << nameOf(way);
                // Seen in the folder while written only when named.
                EXPECT_EQ(test::listFolder(dir.path()),
                          before.empty() ? std::vector<std::string>{} : std::vector{before.filename().string()});
                out.file().write("new", 3);
                out.commit();
                const std::string temporary = out.temporaryPath().filename().string();
                EXPECT_TRUE(before.empty() || before == out.temporaryPath()) << nameOf(way);
                EXPECT_LE(temporary.size(), 255u) << c.name.size();
                EXPECT_TRUE(temporary.starts_with("." + c.kept + ".strview-partial-")) << temporary;
                EXPECT_TRUE(std::regex_match(temporary, kTemporaryName)) << temporary;
            }
            EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{c.name}) << c.name.size() << nameOf(way);
            EXPECT_EQ(test::readFile(dir / c.name), (Bytes{'n', 'e', 'w'}));
        }
}

TEST(ReplacingFileOwner, TheReplacementKeepsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    for (const Way way : kWays) {
        TempDir dir;
        const WrittenThe kind(way);
        const auto target = dir / "theirs.str";
        test::writeFile(target, Bytes{1, 2});
        ASSERT_EQ(::chown(target.c_str(), 65534, 65533), 0);
        // Set-user-ID too: a change of owner clears it, so the mode must come after.
        ASSERT_EQ(::chmod(target.c_str(), 04750), 0);
        {
            ReplacingFile out(target);
            out.file().write("z", 1);
            out.commit();
        }
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << nameOf(way);
        EXPECT_EQ(st.st_gid, 65533u) << nameOf(way);
        EXPECT_EQ(st.st_mode & 07777, 04750u) << nameOf(way);
        EXPECT_EQ(test::readFile(target), (Bytes{'z'}));
    }
}

// An access control list as the kernel stores it in system.posix_acl_access:
// the owner may read and write, user 65534 may read, the group and others
// nothing.
Bytes accessListGivingReadTo(std::uint32_t user)
{
    Bytes list;
    const auto put = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        for (int i = 0; i < 2; ++i)
            list.push_back(static_cast<std::uint8_t>(tag >> (8 * i)));
        for (int i = 0; i < 2; ++i)
            list.push_back(static_cast<std::uint8_t>(permissions >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            list.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    };
    list = {2, 0, 0, 0};  // the format's version
    constexpr std::uint32_t none = 0xFFFFFFFF;
    put(0x01, 6, none);  // owner
    put(0x02, 4, user);  // the named user
    put(0x04, 0, none);  // group
    put(0x10, 4, none);  // mask
    put(0x20, 0, none);  // others
    return list;
}

std::optional<Bytes> attribute(const std::filesystem::path& file, const char* name)
{
    Bytes value(4096);
    const ssize_t size = ::getxattr(file.c_str(), name, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

// Every save replaces its file by another; the new one keeps the old one's
// extended attributes, its access control list among them, whichever
// format writes it.
TEST(ReplacingFileOwner, TheReplacementKeepsExtendedAttributesAndTheAccessList)
{
    TempDir dir;
    const Bytes list = accessListGivingReadTo(65534);
    const Bytes tag{'k', 'e', 'p', 't'};
    const Picture wadPicture = Picture::blank(PixelForm::bgr24(), 256, 2);
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> paths[] = {
        {"a.str",
         [](const auto& path) { writePicture(FileKind::str, path, Picture::blank(PixelForm::rgb15(), 640, 1)); }},
        {"a.bmp",
         [](const auto& path) { writePicture(FileKind::bmp, path, Picture::blank(PixelForm::bgr24(), 3, 2)); }},
        {"a.wad", [&](const auto& path) { writePicture(FileKind::wad, path, wadPicture); }},
        {"a.raw",
         [](const auto& path) {
             ReplacingFile out(path);
             out.file().write("new", 3);
             out.commit();
         }},
    };
    for (const Way way : kWays)
        for (const auto& [name, save] : paths) {
            const WrittenThe kind(way);
            const auto target = dir / name;
            test::writeFile(target, fixture::wadFile(0, 2));
            if (::setxattr(target.c_str(), "user.strview-test", tag.data(), tag.size(), 0) != 0)
                GTEST_SKIP() << "the scratch folder's file system takes no user attributes";
            const bool withList =
                ::setxattr(target.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
            save(target);
            EXPECT_EQ(attribute(target, "user.strview-test"), tag) << name << ", " << nameOf(way);
            if (withList) {
                EXPECT_EQ(attribute(target, "system.posix_acl_access"), list) << name << ", " << nameOf(way);
                struct stat st {};
                ASSERT_EQ(::stat(target.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0640u) << name << ", " << nameOf(way) << ": the mask is the group's bits";
            }
        }
}

// What kill -9 left in a folder goes with the first write into it, made
// either way; what a living writer holds, what is only seconds old and what
// isn't named as a temporary file stay.
TEST(ReplacingFileLeftovers, TheNextWriteOfATargetRemovesWhatAKilledOneLeft)
{
    for (const Way way : kWays) {
        TempDir dir;
        const WrittenThe kind(way);
        const auto aged = [&](const std::string& name) {
            test::writeFile(dir / name, Bytes{1, 2, 3});
            const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ::utimes((dir / name).c_str(), hourAgo);
        };
        aged(".a.str.strview-partial-Killed");
        aged(".a.str.strview-partial-Held01");
        aged(".b.str.strview-partial-Killed");   // another target's, in the same folder
        aged(".a.str.strview-partial-Killed7");  // not a name ReplacingFile makes
        test::writeFile(dir / ".a.str.strview-partial-Young1", Bytes{4});
        // A living writer's: locked as ReplacingFile locks its own.
        const int held = ::open((dir / ".a.str.strview-partial-Held01").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        {
            ReplacingFile out(dir / "a.str");
            out.file().write("new", 3);
            out.commit();
        }
        ::close(held);
        EXPECT_EQ(test::listFolder(dir.path()),
                  (std::vector<std::string>{".a.str.strview-partial-Held01", ".a.str.strview-partial-Killed7",
                                            ".a.str.strview-partial-Young1", "a.str"}))
            << nameOf(way);
    }
}

// A write killed by kill -9 half-way, in memory (/dev/shm) and on disk: where
// the folder's file system has unnamed files, nothing of it is left under
// any name; made the named way, its temporary file stays, to go with the
// next write into the folder once old enough. The old file stays either way.
TEST(ReplacingFileKilled, AWriteKilledHalfWayLeavesNothingWhereFilesCanBeUnnamed)
{
    for (const auto& place : test::scratchPlaces())
        for (const Way way : kWays) {
            TempDir dir(place);
            const WrittenThe kind(way);
            const std::string where = place.string() + ", " + nameOf(way);
            test::writeFile(dir / "old.str", Bytes{7, 7});
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const int status = inChild(
                [&] {
                    ReplacingFile out(dir / "old.str");
                    // Bytes, a hole, bytes: as a picture's file is written.
                    const Bytes some = fixture::patternBytes(100000);
                    out.writeAt(0, some.data(), some.size());
                    out.writeAt(1 << 20, some.data(), some.size());
                    if (::write(ready[1], "w", 1) != 1)
                        ::_exit(1);
                    for (;;)
                        ::pause();
                },
                [&](pid_t pid) {
                    char written = 0;
                    ::close(ready[1]);
                    if (::read(ready[0], &written, 1) != 1)
                        ADD_FAILURE() << where << ": the child wrote nothing";
                    ::close(ready[0]);
                    ::kill(pid, SIGKILL);
                });
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where;
            EXPECT_EQ(test::readFile(dir / "old.str"), (Bytes{7, 7})) << where;
            const auto left = test::listFolder(dir.path());
            if (unnamedIn(way, dir.path())) {
                EXPECT_EQ(left, std::vector<std::string>{"old.str"}) << where;
                continue;
            }
            ASSERT_EQ(left.size(), 2u) << where;
            EXPECT_TRUE(std::regex_match(left[0], kTemporaryName)) << where << ": " << left[0];
            const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ::utimes((dir / left[0]).c_str(), hourAgo);
            ReplacingFile next(dir / "other.str");
            next.commit();
            EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"old.str", "other.str"})) << where;
        }
}

// Without /proc an unnamed file could never be named: the named way is taken
// from the start, and the file is written as ever. /proc is hidden under an
// empty folder in a mount namespace of the child's own, where the system lets
// the tests make one (as root).
TEST(ReplacingFileKilled, WithoutProcTheTemporaryFileIsNamedFromTheStart)
{
    TempDir dir;
    constexpr int kNoNamespace = 2, kNamed = 3, kUnnamed = 4, kFailed = 5;
    const int status = inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(kNoNamespace);
        try {
            ReplacingFile out(dir / "a.str");
            const bool named = !out.temporaryPath().empty();
            out.file().write("new", 3);
            out.commit();
            ::_exit(named ? kNamed : kUnnamed);
        } catch (...) {
            ::_exit(kFailed);
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no mount namespace of its own for the child here";
    EXPECT_EQ(WEXITSTATUS(status), kNamed);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.str"});
    EXPECT_EQ(test::readFile(dir / "a.str"), (Bytes{'n', 'e', 'w'}));
}

// A link to a file that isn't there yet: the file is made where the link
// points, and the link stays a link.
TEST(ReplacingFileLink, ADanglingLinkIsWrittenThrough)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_symlink("real/picture.bmp", dir / "link.bmp");
    std::filesystem::create_symlink(dir / "link.bmp", dir / "link-to-link.bmp");
    std::filesystem::create_symlink("missing-folder/picture.bmp", dir / "nowhere.bmp");
    writePicture(FileKind::bmp, dir / "link-to-link.bmp", Picture::blank(PixelForm::bgr24(), 3, 2));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-link.bmp"));
    EXPECT_EQ(std::filesystem::file_size(dir / "real" / "picture.bmp"), 78u);
    EXPECT_EQ(test::listFolder(dir / "real"), std::vector<std::string>{"picture.bmp"});
    // Where the link points can't be made: refused, and the link stays.
    EXPECT_EQ(test::messageOf([&] {
                  writePicture(FileKind::str, dir / "nowhere.bmp", Picture::blank(PixelForm::rgb15(), 640, 1));
              }),
              "Invalid filename");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "nowhere.bmp"));
    // A circle of links is refused too.
    std::filesystem::create_symlink("circle-b", dir / "circle-a");
    std::filesystem::create_symlink("circle-a", dir / "circle-b");
    EXPECT_EQ(test::messageOf(
                  [&] { writePicture(FileKind::str, dir / "circle-a", Picture::blank(PixelForm::rgb15(), 640, 1)); }),
              "Invalid filename");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "circle-a"));
}

// A file with a second name (a hard link) is replaced under the name written,
// as an editor saving anew does: the other name keeps the old bytes.
TEST(ReplacingFileLink, AnotherHardLinkKeepsTheOldBytes)
{
    for (const Way way : kWays) {
        TempDir dir;
        const WrittenThe kind(way);
        test::writeFile(dir / "a.str", Bytes{1, 2, 3});
        std::filesystem::create_hard_link(dir / "a.str", dir / "b.str");
        ReplacingFile out(dir / "a.str");
        out.file().write("new", 3);
        out.commit();
        EXPECT_EQ(test::readFile(dir / "a.str"), (Bytes{'n', 'e', 'w'})) << nameOf(way);
        EXPECT_EQ(test::readFile(dir / "b.str"), (Bytes{1, 2, 3})) << nameOf(way);
        EXPECT_EQ(std::filesystem::hard_link_count(dir / "a.str"), 1u) << nameOf(way);
    }
}

// Zeros given to writeAt are left as holes where the file system keeps them:
// the file reads back byte for byte, zeros at its end included, and a
// picture whose pixels are missing takes almost no disk.
TEST(ReplacingFileHoles, ZerosLeftAsHolesReadBackAsZeros)
{
    const std::size_t mib = 1 << 20;
    Bytes expected(9 * mib + 5, 0);
    const Bytes some = fixture::patternBytes(100000);
    // Data, zeros, data across a piece's edge, zeros to the end; one write
    // of zeros alone at the very end.
    std::copy(some.begin(), some.end(), expected.begin() + 10);
    std::copy(some.begin(), some.end(), expected.begin() + 3 * mib - 7);
    for (const Way way : kWays) {
        TempDir dir;
        const WrittenThe kind(way);
        const auto target = dir / "file.bin";
        ReplacingFile out(target);
        out.writeAt(0, expected.data(), 4 * mib);
        out.writeAt(4 * mib, expected.data() + 4 * mib, 5 * mib);
        out.writeAt(9 * mib, expected.data() + 9 * mib, 5);
        out.commit();
        EXPECT_TRUE(test::readFile(target) == expected) << nameOf(way);
        struct stat held {};
        ASSERT_EQ(::stat(target.c_str(), &held), 0);
        // Holes are the file system's to keep: where it keeps none, the bytes
        // are all there instead.
        const std::uint64_t onDisk = static_cast<std::uint64_t>(held.st_blocks) * 512;
        if (onDisk >= expected.size())
            GTEST_SKIP() << "this file system keeps no holes";
        EXPECT_LT(onDisk, 2 * mib) << nameOf(way) << ": zeros written out";
    }
}

// The window's saves and strconv's outputs alike: a signal mid-write removes
// the temporary file, keeps the finished file and the old one, and ends the
// program by that signal. A signal ignored from the start stays ignored.
TEST(InterruptCleanup, ASignalMidWriteRemovesTheTemporaryFile)
{
    struct Case {
        int sig;
        bool ignoredFromStart;
    };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGPIPE, false}, {SIGHUP, true}};
    for (const Way way : kWays)
        for (const Case& c : cases) {
            TempDir dir;
            const WrittenThe kind(way);
            test::writeFile(dir / "old.str", Bytes{7, 7});
            const int status = inChild([&] {
                if (c.ignoredFromStart)
                    std::signal(c.sig, SIG_IGN);
                removeTemporaryFilesOnInterrupt();
                {
                    ReplacingFile done(dir / "done.str");
                    done.file().write("done", 4);
                    done.commit();
                }
                ReplacingFile cut(dir / "old.str");
                cut.file().write("new", 3);
                ::raise(c.sig);
            });
            if (c.ignoredFromStart) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.sig;
            } else {
                EXPECT_TRUE(WIFSIGNALED(status)) << c.sig;
                EXPECT_EQ(WTERMSIG(status), c.sig);
            }
            EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"done.str", "old.str"}))
                << c.sig << ", " << nameOf(way);
            EXPECT_EQ(test::readFile(dir / "done.str"), (Bytes{'d', 'o', 'n', 'e'})) << c.sig;
            EXPECT_EQ(test::readFile(dir / "old.str"), (Bytes{7, 7})) << c.sig;
        }
}

// Threads making and committing files without pause, the signal arriving at
// any point: no temporary file outlives the program, and no committed file
// is lost or cut. An unnamed file is named at commit, listed, inside the
// guard that renames it.
TEST(InterruptCleanup, ThreadsSavingWhenTheSignalComesLeaveOnlyWholeFiles)
{
    for (const Way way : kWays)
        for (int round = 0; round < 10; ++round) {
            TempDir dir;
            const WrittenThe kind(way);
            const int status = inChild(
                [&] {
                    removeTemporaryFilesOnInterrupt();
                    std::vector<std::thread> savers;
                    for (int t = 0; t < 4; ++t)
                        savers.emplace_back([&, t] {
                            const std::vector<char> bytes(4096, static_cast<char>('a' + t));
                            for (;;) {
                                ReplacingFile out(dir / ("t" + std::to_string(t)));
                                out.file().write(bytes.data(), bytes.size());
                                out.commit();
                            }
                        });
                    for (auto& saver : savers)
                        saver.join();
                },
                [&](pid_t pid) {
                    ::usleep(20000 + 5000 * round);
                    ::kill(pid, SIGTERM);
                });
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "round " << round << ", " << nameOf(way);
            for (const auto& name : test::listFolder(dir.path())) {
                ASSERT_FALSE(std::regex_match(name, kTemporaryName)) << "left behind: " << name;
                const Bytes bytes = test::readFile(dir / name);
                EXPECT_EQ(bytes.size(), 4096u) << name;
                EXPECT_EQ(bytes, Bytes(bytes.size(), static_cast<std::uint8_t>('a' + (name[1] - '0')))) << name;
            }
        }
}

}  // namespace
}  // namespace strview
