// The temporary file behind every save: its name, the owner it passes on,
// and its removal when the program is asked to end mid-write.
#include "core/interrupt_cleanup.h"
#include "core/replacing_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;

const std::regex kTemporaryName(R"(\..*\.strview-partial-[A-Za-z0-9]{6})");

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
    for (const Case& c : cases) {
        TempDir dir;
        {
            ReplacingFile out(dir / c.name);
            const std::string temporary = out.temporaryPath().filename().string();
            EXPECT_LE(temporary.size(), 255u) << c.name.size();
            EXPECT_TRUE(temporary.starts_with("." + c.kept + ".strview-partial-")) << temporary;
            EXPECT_TRUE(std::regex_match(temporary, kTemporaryName)) << temporary;
            out.file().write("new", 3);
            out.commit();
        }
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{c.name}) << c.name.size();
        EXPECT_EQ(test::readFile(dir / c.name), (Bytes{'n', 'e', 'w'}));
    }
}

TEST(ReplacingFileOwner, TheReplacementKeepsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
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
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 04750u);
    EXPECT_EQ(test::readFile(target), (Bytes{'z'}));
}

// Runs `child` in a forked process with the interrupt handler installed, and
// returns its wait status.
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
    for (const Case& c : cases) {
        TempDir dir;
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
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"done.str", "old.str"})) << c.sig;
        EXPECT_EQ(test::readFile(dir / "done.str"), (Bytes{'d', 'o', 'n', 'e'})) << c.sig;
        EXPECT_EQ(test::readFile(dir / "old.str"), (Bytes{7, 7})) << c.sig;
    }
}

// Threads making and committing files without pause, the signal arriving at
// any point: no temporary file outlives the program, and no committed file
// is lost or cut.
TEST(InterruptCleanup, ThreadsSavingWhenTheSignalComesLeaveOnlyWholeFiles)
{
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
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
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "round " << round;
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
