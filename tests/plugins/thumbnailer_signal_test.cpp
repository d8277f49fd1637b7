// SPDX-License-Identifier: MIT
// Ended by a signal while it writes the PNG, the thumbnailer removes the
// temporary file beside the output, leaves the old output as it was, and
// ends by the signal, as the file manager expects. Only kill -9 leaves the
// temporary file behind, and only where it has a name while written: on
// Linux, where the folder's file system can give a file no name, nothing.

#include "picture_files.h"
#include "test_support.h"
#include "viewer_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace strview::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTerminating[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGXFSZ,
                                SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

pid_t startThumbnailer(const fs::path& input, const fs::path& output)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever the test runner ignores or blocks, the thumbnailer gets
        // as a file manager starts it; and no core files.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : kTerminating)
            std::signal(sig, SIG_DFL);
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(STRVIEW_THUMBNAILER, STRVIEW_THUMBNAILER, "-s", "2048", input.c_str(), output.c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}

fixture::Bytes readFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ThumbnailerSignals, EveryTerminatingSignalRemovesTheTemporaryFile)
{
    struct Case {
        int sig;
        bool leavesNamedTemporaryFile;
    };
    std::vector<Case> cases;
    for (const int sig : kTerminating)
        cases.push_back({sig, false});
    cases.push_back({SIGKILL, true});

    ScratchFolder folder;
    // 640 x 2048 of varied pixels: its PNG takes a while to compress, so the
    // signal comes while it is being written.
    const fs::path input = folder.write({"title.str", fixture::strFile(2048)});
    const fs::path thumbnails = folder.path() / "thumbnails";
    fs::create_directory(thumbnails);
    const fs::path output = thumbnails / "title.png";
    const fixture::Bytes old{1, 2, 3};
    const bool unnamed = hasUnnamedFiles(thumbnails);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        for (const auto& name : namesIn(thumbnails))
            fs::remove(thumbnails / name);
        std::ofstream(output, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 3);
        // The signal goes the moment the thumbnailer writes a temporary file
        // beside the output, named or not.
        const pid_t pid = startThumbnailer(input, output);
        bool created = false;
        for (int waited = 0; waited < 300000 && !created; ++waited) {
            created = temporaryFilesOf(pid, thumbnails) > 0;
            if (!created)
                ::usleep(200);
        }
        ::kill(pid, c.sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(created) << "no temporary file was made";

        ASSERT_TRUE(WIFSIGNALED(status)) << "the thumbnailer finished before the signal";
        EXPECT_EQ(WTERMSIG(status), c.sig);
        const std::vector<std::string> left = namesIn(thumbnails);
        if (c.leavesNamedTemporaryFile && !unnamed) {
            ASSERT_EQ(left.size(), 2u);
            EXPECT_NE(left[0].find(".title.png.strview-partial-"), std::string::npos) << left[0];
        } else {
            EXPECT_EQ(left, std::vector<std::string>{"title.png"});
        }
        EXPECT_EQ(readFileBytes(output), old);
    }
}

}  // namespace
}  // namespace strview::test
