// strconv driven as a person would drive it: the built program run on files
// made in a scratch folder, its exit status, standard output and standard
// error checked, and its outputs compared with what the window writes.
#include "cli_fixtures.h"
#include "formats/bmp_file.h"
#include "formats/str_file.h"
#include "formats/wad_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

struct Result {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

std::string text(const fs::path& path)
{
    const Bytes bytes = test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs strconv in `folder`, as from a shell there. `prepare` runs in the
// child just before the program starts (limits, giving up root).
Result strconv(const fs::path& folder, const std::vector<std::string>& args, const std::function<void()>& prepare = {},
               const fs::path& program = STRCONV_PATH)
{
    TempDir logs;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open((logs / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (prepare)
            prepare();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = text(logs / "out");
    run.err = text(logs / "err");
    return run;
}

std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Root may write any file; the read-only checks give it up first.
void asOrdinaryUser()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(125);
}

using WindowSave = std::function<void(const fs::path& in, const fs::path& out)>;

TEST(Strconv, ConvertsOneFileAsTheWindowDoes)
{
    struct Case {
        const char* in;
        Bytes bytes;
        const char* out;
        WindowSave window;
    };
    const WindowSave strToBmp = [](auto& in, auto& out) { writeBmpFile(out, readStrFile(in)); };
    const WindowSave wadToBmp = [](auto& in, auto& out) { writeBmpFile(out, readWadFile(in)); };
    const WindowSave bmpToStr = [](auto& in, auto& out) { writeStrFile(out, readBmpFile(in)); };
    const WindowSave wadToStr = [](auto& in, auto& out) { writeStrFile(out, readWadFile(in)); };
    const WindowSave strToStr = [](auto& in, auto& out) { writeStrFile(out, readStrFile(in)); };
    const WindowSave bmpToBmp = [](auto& in, auto& out) { writeBmpFile(out, readBmpFile(in)); };
    const Case cases[] = {
        {"a.str", test::strFile(300, 20), "a.bmp", strToBmp},
        {"A.STR", test::strFile(2), "B.Bmp", strToBmp},
        {"a.wad", test::wadFile(3, 300, 10, 5), "a.bmp", wadToBmp},
        {"a.bmp", test::bmp24File(640, 300), "a.str", bmpToStr},
        {"odd.bmp", test::bmp24File(333, 7), "odd.str", bmpToStr},
        {"eight.bmp", test::bmp8File(700, 5), "eight.str", bmpToStr},
        {"a.wad", test::wadFile(0, 4), "a.str", wadToStr},
        {"a.str", test::strFile(3, 5), "b.str", strToStr},
        {"eight.bmp", test::bmp8File(9, 9), "wide.bmp", bmpToBmp},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / c.in, c.bytes);
        const Result run = strconv(dir.path(), {c.in, c.out});
        EXPECT_EQ(run.status, 0) << c.in << " -> " << c.out << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.in << " -> " << c.out;
        c.window(dir / c.in, dir / "window");
        EXPECT_TRUE(test::readFile(dir / c.out) == test::readFile(dir / "window")) << c.in << " -> " << c.out;
        fs::remove(dir / "window");
        EXPECT_EQ(test::listFolder(dir.path()).size(), 2u) << "no temporary file left behind";
    }
}

TEST(Strconv, AUsageErrorExitsWith2AndTouchesNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.str"},
        {"a.str", "b.bmp", "c.bmp"},
        {"a.str", "b.txt"},
        {"a.str", "b.wad"},
        {"--to", "gif", "a.str"},
        {"--to", "wad", "a.str"},
        {"--to", "bmp"},
        {"--to"},
        {"-j", "0", "--to", "bmp", "a.str"},
        {"-j", "two", "--to", "bmp", "a.str"},
        {"--jobs=", "--to", "bmp", "a.str"},
        {"--bogus", "a.str", "b.bmp"},
        {"-f=1", "a.str", "b.bmp"},
        {"--info", "--to", "bmp", "a.str"},
        {"-o", "out", "a.str", "b.bmp"},
        {"--into-wad", "t.wad"},
        {"--into-wad", "t.wad", "a.str", "b.str"},
        {"--info"},
    };
    TempDir dir;
    test::writeFile(dir / "a.str", test::strFile(1));
    test::writeFile(dir / "t.wad", test::wadFile(0, 1));
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        const Result run = strconv(dir.path(), args);
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_TRUE(run.err.starts_with("strconv: ")) << joined << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'strconv --help'.\n")) << joined << ": " << run.err;
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.str", "t.wad"})) << joined;
    }

    const Result help = strconv(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: strconv")) << help.out;
    const Result version = strconv(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("strconv (strview) ")) << version.out;
}

TEST(Strconv, AnExistingOutputIsReplacedOnlyWithForce)
{
    TempDir dir;
    test::writeFile(dir / "a.str", test::strFile(2));
    test::writeFile(dir / "a.bmp", Bytes{1, 2, 3});
    for (const auto& args : {std::vector<std::string>{"a.str", "a.bmp"}, {"--to", "bmp", "a.str"}}) {
        const Result refused = strconv(dir.path(), args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "a.bmp: File exists (use -f to replace it)\n");
        EXPECT_EQ(test::readFile(dir / "a.bmp"), (Bytes{1, 2, 3}));
    }

    std::vector<std::string> forced{"-f", "a.str", "a.bmp"};
    EXPECT_EQ(strconv(dir.path(), forced).status, 0);
    EXPECT_EQ(test::readFile(dir / "a.bmp").size(), 54u + 2 * 1920);
    EXPECT_EQ(strconv(dir.path(), {"--force", "--to", "bmp", "a.str"}).status, 0);

    // Replacing a file with itself is never what was meant, -f or not.
    const Result itself = strconv(dir.path(), {"-f", "a.str", "./a.str"});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(itself.err, "./a.str: The output is the input file itself\n");
    EXPECT_EQ(test::readFile(dir / "a.str"), test::strFile(2));
}

TEST(Strconv, ABatchGoesOnPastAFailingFile)
{
    TempDir dir;
    test::writeFile(dir / "a.str", test::strFile(5));
    {
        Bytes cut = test::wadFile(1, 3);
        cut.resize(cut.size() - 10);
        test::writeFile(dir / "cut.wad", cut);
    }
    test::writeFile(dir / "notes.txt", Bytes{'h', 'i'});
    test::writeFile(dir / "c.str", test::strFile(130));
    test::writeFile(dir / "d.wad", test::wadFile(2, 3));
    fs::create_directory(dir / "out");

    const Result run = strconv(dir.path(), {"-j", "2", "--to", "bmp", "-o", "out", "a.str", "cut.wad", "notes.txt",
                                         "missing.str", "c.str", "d.wad"});
    EXPECT_EQ(run.status, 1);
    auto errors = lines(run.err);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"cut.wad: Read beyond end of file", "missing.str: File not found",
                                                "notes.txt: Unknown file type (use .str, .wad, .bmp or .png)"}));
    EXPECT_EQ(test::listFolder(dir / "out"), (std::vector<std::string>{"a.bmp", "c.bmp", "d.bmp"}));
    writeBmpFile(dir / "window.bmp", readStrFile(dir / "c.str"));
    EXPECT_TRUE(test::readFile(dir / "out" / "c.bmp") == test::readFile(dir / "window.bmp"));

    // Beside the inputs by default; two inputs of one name share an output,
    // and only the first of them may have it.
    const Result beside = strconv(dir.path(), {"--to", "str", "d.wad", "./d.bmp", "out/a.bmp"});
    EXPECT_EQ(beside.status, 1);
    EXPECT_EQ(beside.err, "./d.bmp: Another input has the same output, ./d.str\n");
    EXPECT_TRUE(fs::exists(dir / "d.str"));
    EXPECT_TRUE(fs::exists(dir / "out" / "a.str"));
}

TEST(Strconv, InfoGivesOneLineAFileInTheOrderGiven)
{
    TempDir dir;
    test::writeFile(dir / "w.wad", test::wadFile(3, 5, 100, 7));
    test::writeFile(dir / "s.str", test::strFile(240, 3));
    test::writeFile(dir / "t.bmp", test::bmp24File(33, 4));
    test::writeFile(dir / "i.bmp", test::bmp8File(7, 2));
    test::writeFile(dir / "e.str", Bytes(100, 0));
    const Result run = strconv(dir.path(), {"-j", "2", "--info", "w.wad", "s.str", "t.bmp", "missing.wad", "i.bmp",
                                         "e.str", "s.str"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "missing.wad: File not found\n");
    EXPECT_EQ(lines(run.out), (std::vector<std::string>{
                                  "w.wad\twad\t256\t5\t24-bit\t3\t36\t3940",
                                  "s.str\tstr\t640\t240\t15-bit",
                                  "t.bmp\tbmp\t33\t4\t24-bit",
                                  "i.bmp\tbmp\t7\t2\t8-bit-indexed",
                                  "e.str\tstr\t640\t0\t15-bit",
                                  "s.str\tstr\t640\t240\t15-bit",
                              }));
}

TEST(Strconv, IntoWadWritesTheBlockInPlaceOrNothing)
{
    TempDir dir;
    const Bytes original = test::wadFile(2, 4, 50, 9);
    test::writeFile(dir / "t.wad", original);
    test::writeFile(dir / "fits.bmp", test::bmp24File(256, 4));
    test::writeFile(dir / "short.bmp", test::bmp24File(256, 3));

    const Result misfit = strconv(dir.path(), {"--into-wad", "t.wad", "short.bmp"});
    EXPECT_EQ(misfit.status, 1);
    EXPECT_EQ(misfit.err, "t.wad: The picture is 256 x 3 pixels, but the WAD file's block holds 256 x 4\n");
    EXPECT_EQ(test::readFile(dir / "t.wad"), original);

    const Result missing = strconv(dir.path(), {"--into-wad", "t.wad", "missing.bmp"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "missing.bmp: Cannot open file missing.bmp\n");
    EXPECT_EQ(test::readFile(dir / "t.wad"), original);

    // Read-only: refused even though the picture fits.
    test::writeFile(dir / "ro.wad", original);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "ro.wad", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(dir / "fits.bmp", fs::perms::owner_all | fs::perms::others_read);
    // The ordinary user may not reach the build folder (a clone in a private
    // temporary folder, say), so it runs a copy of the program from here.
    fs::copy_file(STRCONV_PATH, dir / "strconv");
    fs::permissions(dir / "strconv", fs::perms(0755));
    const Result readOnly =
        strconv(dir.path(), {"--into-wad", "ro.wad", "fits.bmp"}, asOrdinaryUser, dir / "strconv");
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err, "ro.wad: File access denied\n");
    EXPECT_EQ(test::readFile(dir / "ro.wad"), original);

    const Result fits = strconv(dir.path(), {"--into-wad", "t.wad", "fits.bmp"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    test::writeFile(dir / "window.wad", original);
    writeIntoWadFile(dir / "window.wad", readBmpFile(dir / "fits.bmp"));
    EXPECT_EQ(test::readFile(dir / "t.wad"), test::readFile(dir / "window.wad"));
}

// The output grows past a file-size limit set on the program: with the limit's
// signal ignored the write fails as a full disk would; with it the program is
// killed in the middle of writing. Either way the old output is untouched.
TEST(Strconv, AnInterruptedWriteLeavesTheOldOutput)
{
    struct Case {
        const char* what;
        bool killed;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"the write fails", false, 1, "out.bmp: Stream write error\n"},
        {"the program is killed", true, 128 + SIGXFSZ, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / "big.str", test::strFile(300));
        const Bytes old{9, 8, 7};
        test::writeFile(dir / "out.bmp", old);
        const Result run = strconv(dir.path(), {"-f", "big.str", "out.bmp"}, [killed = c.killed] {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit small{100000, 100000};
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        });
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(test::readFile(dir / "out.bmp"), old) << c.what;
        if (!c.killed) {
            EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"big.str", "out.bmp"}));
        }
    }
}

TEST(Strconv, PngRoundTripKeepsEvery15BitColour)
{
    // 52 rows of 640 hold every one of the 32768 colours, then some again.
    Bytes str(52 * 1280);
    for (std::size_t i = 0; i < str.size() / 2; ++i) {
        str[2 * i] = static_cast<std::uint8_t>(i % 32768);
        str[2 * i + 1] = static_cast<std::uint8_t>((i % 32768) >> 8);
    }
    TempDir dir;
    test::writeFile(dir / "all.str", str);
    EXPECT_EQ(strconv(dir.path(), {"all.str", "all.png"}).status, 0);
    const Result back = strconv(dir.path(), {"all.png", "back.str"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(test::readFile(dir / "back.str") == str);

    // The PNG holds the colours the window shows: as a BMP it is the STR's BMP.
    EXPECT_EQ(strconv(dir.path(), {"all.png", "from-png.bmp"}).status, 0);
    EXPECT_EQ(strconv(dir.path(), {"all.str", "from-str.bmp"}).status, 0);
    EXPECT_TRUE(test::readFile(dir / "from-png.bmp") == test::readFile(dir / "from-str.bmp"));

    test::writeFile(dir / "not.png", Bytes{'B', 'M', 0, 0});
    const Result bad = strconv(dir.path(), {"not.png", "x.str"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "not.png: PNG image is not valid\n");
}

}  // namespace
}  // namespace strview
