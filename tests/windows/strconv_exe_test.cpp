// SPDX-License-Identifier: MIT
// strconv.exe, the Windows build, driven under wine as a person would drive
// it from cmd.exe: its outputs must be byte for byte those of the Linux
// build given the same files, and its messages and exit codes the same, with
// what only Windows has besides (wildcards the program expands, both kinds
// of slash, Unicode names through wide calls, a file another program holds).
// strconv.exe runs from a folder holding nothing else.
#include "picture_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

using test::Result;
using test::text;

// Windows' line ends, as the console gets them, read as Linux's.
std::string withoutCarriageReturns(std::string s)
{
    std::erase(s, '\r');
    return s;
}

// A program started in `folder`, its output and errors in files of `logs`.
pid_t start(const fs::path& folder, const fs::path& logs, std::vector<std::string> argv)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open((logs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> pointers;
        for (auto& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    return pid;
}

Result finish(pid_t pid, const fs::path& logs)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = text(logs / "out");
    run.err = text(logs / "err");
    return run;
}

std::vector<std::string> underWine(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{WINE64_PATH, program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

class StrconvExe : public ::testing::Test {
protected:
    // One wine server for the whole run: each program then starts in a
    // fraction of a second instead of seconds. The prefix is a scratch
    // folder of the build's.
    static void SetUpTestSuite()
    {
        ::setenv("WINEPREFIX", WINE_PREFIX, 1);
        ::setenv("WINEDEBUG", "-all", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);  // wine reads the arguments' names as UTF-8
        ::unsetenv("DISPLAY");
        fs::create_directories(WINE_PREFIX);
        std::system(WINESERVER_PATH " -p");
        // strconv.exe alone in a folder: it needs no DLL beside it.
        bin_ = new TempDir;
        fs::copy_file(STRCONV_EXE_PATH, bin_->path() / "strconv.exe");
        // The first program makes the prefix, and wine tells of it.
        strconvExe(bin_->path(), {"--version"});
    }
    static void TearDownTestSuite()
    {
        delete bin_;
        std::system(WINESERVER_PATH " -k");
    }

    static Result strconvExe(const fs::path& folder, const std::vector<std::string>& args)
    {
        TempDir logs;
        return finish(start(folder, logs.path(), underWine((bin_->path() / "strconv.exe").string(), args)),
                      logs.path());
    }
    static Result strconvLinux(const fs::path& folder, const std::vector<std::string>& args)
    {
        TempDir logs;
        std::vector<std::string> argv{STRCONV_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return finish(start(folder, logs.path(), argv), logs.path());
    }

    static inline TempDir* bin_ = nullptr;
};

// The same files for both builds.
using Files = std::vector<std::pair<std::string, Bytes>>;

void put(const fs::path& folder, const Files& files)
{
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / name).parent_path());
        test::writeFile(folder / name, bytes);
    }
}

TEST_F(StrconvExe, WritesWhatTheLinuxBuildWrites)
{
    struct Case {
        const char* what;
        Files files;
        std::vector<std::string> windows;  // as typed in cmd.exe
        std::vector<std::string> linux;    // the same on Linux, as the shell hands it over
        std::vector<std::string> outputs;  // compared byte for byte
        bool textOut = false;              // standard output is text, with Windows' line ends
    };
    const Bytes str = fixture::strFile(300, 20);
    const Bytes wad = fixture::wadFile(3, 300, 10, 5);
    const Bytes bmp = fixture::bmp24File(256, 300);
    const std::string unicode = "Lara_\xC3\x9C_\xE6\x97\xA5\xE6\x9C\xAC";
    const Case cases[] = {
        {"STR to BMP", {{"a.str", str}}, {"a.str", "a.bmp"}, {"a.str", "a.bmp"}, {"a.bmp"}},
        {"WAD to BMP", {{"a.wad", wad}}, {"a.wad", "a.bmp"}, {"a.wad", "a.bmp"}, {"a.bmp"}},
        {"BMP to STR", {{"a.bmp", bmp}}, {"a.bmp", "a.str"}, {"a.bmp", "a.str"}, {"a.str"}},
        {"STR to PNG", {{"a.str", str}}, {"a.str", "a.png"}, {"a.str", "a.png"}, {"a.png"}},
        {"into a WAD",
         {{"t.wad", wad}, {"p.bmp", bmp}},
         {"--into-wad", "t.wad", "p.bmp"},
         {"--into-wad", "t.wad", "p.bmp"},
         {"t.wad"}},
        {"wildcards and backslashes",
         {{"lv/b.str", str}, {"lv/a.str", fixture::strFile(2)}, {"lv/c.wad", wad}},
         {"-j1", "--to", "bmp", "lv\\*.str"},
         {"-j1", "--to", "bmp", "lv/a.str", "lv/b.str"},
         {"lv/a.bmp", "lv/b.bmp"}},
        {"a wildcard among options, after the operand it stands in",
         {{"lv/b.str", str}, {"lv/a.str", fixture::strFile(2)}, {"lv/c.wad", wad}},
         {"--info", "lv/*.str", "-j", "1"},
         {"--info", "lv/a.str", "lv/b.str", "-j", "1"},
         {},
         true},
        {"forward slashes and an output folder",
         {{"lv/a.str", str}},
         {"--to", "png", "-o", "out/png", "lv/a.str"},
         {"--to", "png", "-o", "out/png", "lv/a.str"},
         {"out/png/a.png"}},
        {"a Unicode name, alone as when dropped",
         {{unicode + ".str", str}},
         {unicode + ".str"},
         {unicode + ".str"},
         {unicode + ".bmp"}},
        {"a WAD alone", {{"w.wad", wad}}, {"w.wad"}, {"w.wad"}, {"w.bmp"}},
        {"a picture to standard output",
         {{"a.str", str}},
         {"--to", "bmp", "a.str", "-"},
         {"--to", "bmp", "a.str", "-"},
         {}},
    };
    for (const Case& c : cases) {
        TempDir windows, linux;
        put(windows.path(), c.files);
        put(linux.path(), c.files);
        const Result exe = strconvExe(windows.path(), c.windows);
        const Result elf = strconvLinux(linux.path(), c.linux);
        EXPECT_EQ(exe.status, 0) << c.what << ": " << exe.err;
        EXPECT_EQ(elf.status, 0) << c.what << ": " << elf.err;
        // The same warnings, with Windows' line ends and slashes (in the
        // order the files finish: one job where there are several files).
        std::string err = withoutCarriageReturns(exe.err);
        std::replace(err.begin(), err.end(), '\\', '/');
        EXPECT_EQ(err, elf.err) << c.what;
        // A picture's bytes pass untranslated; text gets Windows' line ends.
        EXPECT_TRUE((c.textOut ? withoutCarriageReturns(exe.out) : exe.out) == elf.out)
            << c.what << ": standard output differs";
        for (const auto& output : c.outputs) {
            ASSERT_TRUE(fs::exists(windows / output)) << c.what << ": no " << output;
            EXPECT_TRUE(test::readFile(windows / output) == test::readFile(linux / output)) << c.what << ": " << output;
        }
        // Nothing else made: no temporary file left, no other output.
        std::vector<std::string> made, expected;
        for (const auto& entry : fs::recursive_directory_iterator(windows.path()))
            if (entry.is_regular_file())
                made.push_back(fs::relative(entry.path(), windows.path()).string());
        for (const auto& entry : fs::recursive_directory_iterator(linux.path()))
            if (entry.is_regular_file())
                expected.push_back(fs::relative(entry.path(), linux.path()).string());
        std::sort(made.begin(), made.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected) << c.what;
    }
}

TEST_F(StrconvExe, FailuresAreToldAsOnLinuxWithTheirExitCodes)
{
    struct Case {
        const char* what;
        Files files;
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error, line ends as Linux's
    };
    const Case cases[] = {
        {"an existing output",
         {{"a.str", fixture::strFile(2)}, {"a.bmp", Bytes{1, 2, 3}}},
         {"a.str", "a.bmp"},
         1,
         "a.bmp: File exists (use -f to replace it)\n"},
        {"an existing output, alone",
         {{"a.str", fixture::strFile(2)}, {"a.bmp", Bytes{1, 2, 3}}},
         {"a.str"},
         1,
         "a.bmp: File exists (use -f to replace it)\n"},
        {"a missing file", {}, {"missing.str", "m.bmp"}, 1, "missing.str: File not found"},
        {"a missing folder", {}, {"nowhere\\a.str", "m.bmp"}, 1, "nowhere\\a.str: Invalid filename"},
        {"a wildcard matching nothing", {}, {"--to", "bmp", "*.str"}, 1, "*.str: "},
        {"a picture of another size into a WAD",
         {{"t.wad", fixture::wadFile(3, 300)}, {"p.bmp", fixture::bmp24File(4, 4)}},
         {"--into-wad", "t.wad", "p.bmp"},
         1,
         "t.wad: The picture is 4 x 4 pixels, but the WAD file's block holds 256 x 300\n"},
        // 54 bytes of BMP would become a gigabyte of STR, its rows padded to 640.
        {"a narrow picture far larger as STR",
         {{"thin.bmp", fixture::Bmp{.width = 1, .height = 838860}.build()}},
         {"thin.bmp", "thin.str"},
         1,
         "thin.bmp: The STR file would be 640 x 838860 pixels, more than a 54-byte file holds: at most 4194304 "
         "pixels (4096 a byte); --any-size converts it all the same\n"},
        {"a usage error", {}, {"--to", "gif", "a.str"}, 2, "strconv: --to takes bmp, png or str, not 'gif'\n"},
        {"an unknown kind alone", {{"a.txt", Bytes{1}}}, {"a.txt"}, 2, "strconv: "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        put(dir.path(), c.files);
        const Result exe = strconvExe(dir.path(), c.args);
        EXPECT_EQ(exe.status, c.status) << c.what << ": " << exe.err;
        EXPECT_TRUE(withoutCarriageReturns(exe.err).starts_with(c.err)) << c.what << ": " << exe.err;
        // Every file as it was, and none made.
        for (const auto& [name, bytes] : c.files)
            EXPECT_TRUE(test::readFile(dir / name) == bytes) << c.what << ": " << name;
        EXPECT_EQ(test::listFolder(dir.path()).size(), c.files.size()) << c.what;
    }
}

TEST_F(StrconvExe, AFileAnotherProgramHoldsIsInUse)
{
    TempDir dir, logs, logs2;
    const Bytes wad = fixture::wadFile(3, 300);
    put(dir.path(),
        {{"t.wad", wad}, {"p.bmp", fixture::bmp24File(256, 300)}, {"a.str", fixture::strFile(2)}, {"a.bmp", Bytes{7}}});
    const pid_t holder = start(dir.path(), logs.path(), underWine(HOLD_OPEN_EXE_PATH, {"t.wad"}));
    const pid_t holder2 = start(dir.path(), logs2.path(), underWine(HOLD_OPEN_EXE_PATH, {"a.bmp"}));
    const auto held = [](const TempDir& log) { return fs::exists(log / "out") && text(log / "out") == "held\n"; };
    for (int i = 0; i < 300 && !(held(logs) && held(logs2)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(held(logs) && held(logs2)) << "the holding programs didn't start";

    const Result intoWad = strconvExe(dir.path(), {"--into-wad", "t.wad", "p.bmp"});
    const Result replace = strconvExe(dir.path(), {"-f", "a.str", "a.bmp"});
    ::kill(holder, SIGKILL);
    ::kill(holder2, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::waitpid(holder2, nullptr, 0);

    EXPECT_EQ(intoWad.status, 1);
    EXPECT_EQ(withoutCarriageReturns(intoWad.err), "t.wad is in use by another program\n");
    EXPECT_EQ(replace.status, 1);
    EXPECT_EQ(withoutCarriageReturns(replace.err), "a.bmp is in use by another program\n");
    EXPECT_TRUE(test::readFile(dir / "t.wad") == wad);
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.bmp", "a.str", "p.bmp", "t.wad"}));
}

// Writers of one WAD take turns on Windows as on Linux: three page writes
// at once lose none, and a writer whose turn another holds (here a program
// holding the lock file, shared with no one, as a writer holds it) waits,
// then fails naming the file.
TEST_F(StrconvExe, WritersOfOneWadTakeTurns)
{
    const Bytes wad = fixture::Wad{.block = Bytes(768 * 768, 0)}.build();
    const auto page = [](std::uint8_t value) {
        return fixture::Bmp{.width = 256, .height = -256, .pixels = Bytes(768 * 256, value)}.build();
    };
    const auto holds = [&](const Bytes& file, int n, std::uint8_t value) {
        const auto first = file.begin() + 12 + 768 * 256 * n;
        return std::all_of(first, first + 768 * 256, [&](std::uint8_t b) { return b == value; });
    };
    {
        TempDir dir;
        put(dir.path(), {{"t.wad", wad}, {"0.bmp", page(0x40)}, {"1.bmp", page(0x41)}, {"2.bmp", page(0x42)}});
        std::vector<TempDir> logs(3);
        std::vector<pid_t> writers;
        for (int n = 0; n < 3; ++n)
            writers.push_back(
                start(dir.path(), logs[n].path(),
                      underWine((bin_->path() / "strconv.exe").string(),
                                {"--into-wad", "t.wad", "--page", std::to_string(n), std::to_string(n) + ".bmp"})));
        for (int n = 0; n < 3; ++n) {
            const Result writer = finish(writers[n], logs[n].path());
            EXPECT_EQ(writer.status, 0) << n << ": " << writer.err;
        }
        const Bytes after = test::readFile(dir / "t.wad");
        for (int n = 0; n < 3; ++n)
            EXPECT_TRUE(holds(after, n, static_cast<std::uint8_t>(0x40 + n))) << "page " << n << " lost";
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"0.bmp", "1.bmp", "2.bmp", "t.wad"}));
    }
    for (const bool letsGo : {false, true}) {
        TempDir dir, logs;
        put(dir.path(), {{"t.wad", wad}, {"p.bmp", page(0x77)}, {".t.wad.strview-lock", Bytes{}}});
        std::vector<std::string> holding{".t.wad.strview-lock"};
        if (letsGo)
            holding.push_back("1200");
        const pid_t holder = start(dir.path(), logs.path(), underWine(HOLD_OPEN_EXE_PATH, holding));
        for (int i = 0; i < 3000 && !(fs::exists(logs / "out") && text(logs / "out") == "held\n"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::setenv("STRVIEW_WRITE_TURN_WAIT_MS", letsGo ? "20000" : "500", 1);
        const Result exe = strconvExe(dir.path(), {"--into-wad", "t.wad", "--page", "1", "p.bmp"});
        ::unsetenv("STRVIEW_WRITE_TURN_WAIT_MS");
        if (!letsGo)
            ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        if (letsGo) {
            EXPECT_EQ(exe.status, 0) << exe.err;
            EXPECT_TRUE(holds(test::readFile(dir / "t.wad"), 1, 0x77));
        } else {
            EXPECT_EQ(exe.status, 1);
            EXPECT_EQ(withoutCarriageReturns(exe.err), "t.wad is being written by another program\n");
            EXPECT_TRUE(test::readFile(dir / "t.wad") == wad);
        }
    }
}

// What a killed run left (a temporary file, ".NAME.strview-partial-XXXXXX")
// goes at the next write into its folder, as on Linux: once it is ten
// seconds old and no program holds it; by a name with a folder or without.
TEST_F(StrconvExe, ALeftoverOfAKilledRunIsSweptAsOnLinux)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* leftover;
        bool old, held, swept;
    };
    const Case cases[] = {
        {"into a WAD, a bare name",
         {"--into-wad", "t.wad", "p.bmp"},
         ".t.wad.strview-partial-AbC123",
         true,
         false,
         true},
        {"a conversion into a folder", {"a.str", "out/a.bmp"}, "out/.a.bmp.strview-partial-Zz9Yy8", true, false, true},
        {"a leftover of another name", {"a.str", "a.bmp"}, ".other.bmp.strview-partial-q1w2e3", true, false, true},
        {"too young to judge", {"a.str", "a.bmp"}, ".a.bmp.strview-partial-young1", false, false, false},
        {"held by a living program", {"a.str", "a.bmp"}, ".a.bmp.strview-partial-held12", true, true, false},
    };
    for (const Case& c : cases) {
        TempDir windows, linux, logs;
        const Files files = {{"t.wad", fixture::wadFile(3, 300)},
                             {"p.bmp", fixture::bmp24File(256, 300)},
                             {"a.str", fixture::strFile(2)},
                             {std::string(c.leftover), Bytes(4096, 9)}};
        put(windows.path(), files);
        put(linux.path(), files);
        for (const TempDir* dir : {&windows, &linux})
            if (c.old)
                fs::last_write_time(dir->path() / c.leftover,
                                    fs::file_time_type::clock::now() - std::chrono::seconds(60));
        pid_t holder = -1;
        if (c.held) {
            holder = start(windows.path(), logs.path(), underWine(HOLD_OPEN_EXE_PATH, {c.leftover}));
            for (int i = 0; i < 3000 && !(fs::exists(logs / "out") && text(logs / "out") == "held\n"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const Result exe = strconvExe(windows.path(), c.args);
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        EXPECT_EQ(exe.status, 0) << c.what << ": " << exe.err;
        EXPECT_EQ(fs::exists(windows / c.leftover), !c.swept) << c.what;
        if (!c.held) {
            EXPECT_EQ(strconvLinux(linux.path(), c.args).status, 0) << c.what;
            EXPECT_EQ(test::listFolder(windows.path()), test::listFolder(linux.path())) << c.what;
        }
    }
}

// Another program (a virus scanner, an indexer) holding the file for a
// moment, as it does just after a file is written: the replace waits for it
// instead of failing. The holder lets go after 1.2 s, within the second and
// a half strconv waits; the file is then the new one, as the Linux build
// writes it.
TEST_F(StrconvExe, AReplaceWaitsForAProgramThatLetsGoSoon)
{
    struct Case {
        const char* what;
        Files files;
        std::vector<std::string> args;
        std::string held;  // and compared with the Linux build's
    };
    const Case cases[] = {
        {"an output replaced with -f",
         {{"a.str", fixture::strFile(300, 20)}, {"a.bmp", Bytes{7}}},
         {"-f", "a.str", "a.bmp"},
         "a.bmp"},
        {"a picture into a WAD",
         {{"t.wad", fixture::wadFile(3, 300)}, {"p.bmp", fixture::bmp24File(256, 300)}},
         {"--into-wad", "t.wad", "p.bmp"},
         "t.wad"},
    };
    for (const Case& c : cases) {
        TempDir windows, linux, logs;
        put(windows.path(), c.files);
        put(linux.path(), c.files);
        const pid_t holder = start(windows.path(), logs.path(), underWine(HOLD_OPEN_EXE_PATH, {c.held, "1200"}));
        for (int i = 0; i < 3000 && !(fs::exists(logs / "out") && text(logs / "out") == "held\n"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Result exe = strconvExe(windows.path(), c.args);
        const Result holding = finish(holder, logs.path());
        ASSERT_EQ(holding.status, 0) << c.what << ": the holding program didn't start";
        EXPECT_EQ(exe.status, 0) << c.what << ": " << exe.err;
        EXPECT_EQ(strconvLinux(linux.path(), c.args).status, 0) << c.what;
        EXPECT_TRUE(test::readFile(windows / c.held) == test::readFile(linux / c.held)) << c.what;
        EXPECT_EQ(test::listFolder(windows.path()), test::listFolder(linux.path())) << c.what;
    }
}

// What Windows has and Linux has not: paths longer than 260 characters, and
// attributes set on the file replaced (here "hidden", set and read with
// attrib), which the new file keeps.
TEST_F(StrconvExe, LongPathsAndTheReplacedFilesAttributes)
{
    TempDir dir;
    const std::string part(70, 'f');
    const std::string folder = part + "\\" + part + "\\" + part + "\\" + part;
    fs::create_directories(dir / (part + "/" + part + "/" + part + "/" + part));
    const std::string name = folder + "\\" + std::string(40, 'n');
    ASSERT_GT((dir.path().string() + "/" + name).size(), 300u);
    const Bytes str = fixture::strFile(300, 20);
    put(dir.path(), {{"a.str", str}});
    test::writeFile(dir / (part + "/" + part + "/" + part + "/" + part + "/" + std::string(40, 'n') + ".str"), str);

    // Out of and into a long path, then replacing a file there: the same
    // bytes as the Linux build makes of short names.
    EXPECT_EQ(strconvExe(dir.path(), {name + ".str", name + ".bmp"}).status, 0);
    EXPECT_EQ(strconvExe(dir.path(), {name + ".bmp", "b.str"}).status, 0);
    EXPECT_EQ(strconvLinux(dir.path(), {"a.str", "linux.bmp"}).status, 0);
    EXPECT_EQ(strconvLinux(dir.path(), {"linux.bmp", "linux.str"}).status, 0);
    EXPECT_TRUE(test::readFile(dir / "b.str") == test::readFile(dir / "linux.str"));
    const Result replaced = strconvExe(dir.path(), {"-f", "b.str", name + ".str"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(test::listFolder(dir / (part + "/" + part + "/" + part + "/" + part)),
              (std::vector<std::string>{std::string(40, 'n') + ".bmp", std::string(40, 'n') + ".str"}));

    // A hidden output replaced stays hidden.
    const Result converted = strconvExe(dir.path(), {"a.str", "a.bmp"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    TempDir logs;
    ASSERT_EQ(finish(start(dir.path(), logs.path(), underWine("attrib", {"+h", "a.bmp"})), logs.path()).status, 0);
    const Result again = strconvExe(dir.path(), {"-f", "a.str", "a.bmp"});
    EXPECT_EQ(again.status, 0) << again.err;
    const Result attributes = finish(start(dir.path(), logs.path(), underWine("attrib", {"a.bmp"})), logs.path());
    EXPECT_EQ(attributes.out.substr(0, 5), "A   H") << attributes.out;
}

// The name wine gives a Linux path: its drive Z: is the root.
std::string windowsName(const fs::path& path)
{
    std::string name = "Z:" + path.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Files dropped on strconv.exe in Explorer (drop_onto.exe stands in for
// Explorer): each is converted beside itself, the console says what was
// written, and an output that exists already is left as it was, the picture
// going to the next free name beside it. A person who dropped a file can't
// add -f, so a "use -f" message would leave them nowhere.
TEST_F(StrconvExe, FilesDroppedOnItSayWhatWasWrittenAndNeverEndAtAnExistingOutput)
{
    struct Case {
        const char* what;
        Files files;
        std::vector<std::string> dropped;
        int status;
        std::vector<std::pair<std::string, std::string>> written;  // output, from what the Linux build makes of it
        std::string err;                                           // standard error holds this
    };
    const Bytes str = fixture::strFile(300, 20);
    const Bytes bmp = fixture::bmp24File(256, 300);
    const Bytes old{1, 2, 3};
    const std::string unicode = "Lara_\xC3\x9C_\xE6\x97\xA5\xE6\x9C\xAC";
    const Case cases[] = {
        {"a new output", {{"a.str", str}}, {"a.str"}, 0, {{"a.bmp", "a.str"}}, "Wrote Z:"},
        {"an existing output",
         {{"a.str", str}, {"a.bmp", old}},
         {"a.str"},
         0,
         {{"a (2).bmp", "a.str"}},
         "(a.bmp was there already and is left as it was)"},
        {"the next free name",
         {{"a.str", str}, {"a.bmp", old}, {"a (2).bmp", old}},
         {"a.str"},
         0,
         {{"a (3).bmp", "a.str"}},
         "a (3).bmp\n"},
        {"two files, each alone",
         {{"a.str", str}, {"b.bmp", bmp}},
         {"a.str", "b.bmp"},
         0,
         {{"a.bmp", "a.str"}, {"b.str", "b.bmp"}},
         "b.str\n"},
        {"a Unicode name",
         {{unicode + ".str", str}},
         {unicode + ".str"},
         0,
         {{unicode + ".bmp", unicode + ".str"}},
         unicode + ".bmp\n"},
        {"a file of no kind strconv takes", {{"a.txt", old}}, {"a.txt"}, 2, {}, "unknown file type"},
    };
    for (const Case& c : cases) {
        TempDir dir, linux, logs;
        put(dir.path(), c.files);
        put(linux.path(), c.files);
        std::vector<std::string> args{windowsName(bin_->path() / "strconv.exe")};
        for (const auto& name : c.dropped)
            args.push_back(windowsName(dir / name));
        const Result exe = finish(start(dir.path(), logs.path(), underWine(DROP_ONTO_EXE_PATH, args)), logs.path());
        EXPECT_EQ(exe.status, c.status) << c.what << ": " << exe.err;
        const std::string err = withoutCarriageReturns(exe.err);
        EXPECT_NE(err.find(c.err), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(err.ends_with("Press any key to close this window.")) << c.what << ": " << err;
        // What was there is as it was; each output as the Linux build writes it.
        for (const auto& [name, bytes] : c.files)
            EXPECT_TRUE(test::readFile(dir / name) == bytes) << c.what << ": " << name;
        std::vector<std::string> expected;
        for (const auto& [name, _] : c.files)
            expected.push_back(name);
        for (const auto& [output, input] : c.written) {
            expected.push_back(output);
            const std::string ext = fs::path(output).extension().string();
            ASSERT_EQ(strconvLinux(linux.path(), {input, "linux" + ext}).status, 0) << c.what;
            ASSERT_TRUE(fs::exists(dir / output)) << c.what << ": no " << output << "\n" << err;
            EXPECT_TRUE(test::readFile(dir / output) == test::readFile(linux / ("linux" + ext))) << c.what;
            EXPECT_NE(err.find("Wrote " + windowsName(dir / output) + "\n"), std::string::npos)
                << c.what << ": " << err;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::listFolder(dir.path()), expected) << c.what;
    }
}

}  // namespace
}  // namespace strview
