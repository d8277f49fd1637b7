// SPDX-License-Identifier: MIT
// strconv driven as a person would drive it: the built program run on files
// made in a scratch folder, its exit status, standard output and standard
// error checked, and its outputs compared with what the window writes.
#include "picture_files.h"
#include "png_files.h"
#include "test_support.h"
#include "core/replacing_file.h"
#include "core/write_turn.h"
#include "formats/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace strview {
namespace {

using test::Bytes;
using test::TempDir;
namespace fs = std::filesystem;

using test::Result;
using test::text;

// Starts strconv in `folder`, as from a shell there, its standard output and
// error going to files in `logs`. `prepare` runs in the child just before the
// program starts (limits, giving up root).
pid_t startStrconv(const fs::path& folder, const fs::path& logs, const std::vector<std::string>& args,
                   const std::function<void()>& prepare = {}, const fs::path& program = STRCONV_PATH)
{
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
    return pid;
}

Result strconv(const fs::path& folder, const std::vector<std::string>& args, const std::function<void()>& prepare = {},
               const fs::path& program = STRCONV_PATH)
{
    TempDir logs;
    const pid_t pid = startStrconv(folder, logs.path(), args, prepare, program);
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

// Every file under a folder, sub-folders' files as "sub/name", sorted.
std::vector<std::string> tree(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            out.push_back(fs::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The words of the first `rows` rows of an STR file's bytes with bit 15 set.
std::size_t topBitWords(const Bytes& str, int rows)
{
    std::size_t n = 0;
    for (std::size_t i = 1; i < 1280 * static_cast<std::size_t>(rows); i += 2)
        n += str[i] >> 7;
    return n;
}

std::string joined(const std::vector<std::string>& args)
{
    std::string out;
    for (const auto& a : args)
        out += a + " ";
    return out;
}

// Root may write any file; the read-only checks give it up first.
void asOrdinaryUser()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(125);
}

// The same arguments with -q first: for the tests of files and failures,
// where strconv's warnings (tested on their own) are not the subject.
std::vector<std::string> quietly(std::vector<std::string> args)
{
    args.insert(args.begin(), "-q");
    return args;
}

using WindowSave = std::function<void(const fs::path& in, const fs::path& out)>;

// What the window makes of a file of one kind opened and saved as another.
WindowSave windowSave(FileKind from, FileKind to)
{
    return
        [from, to](const fs::path& in, const fs::path& out) { writePicture(to, out, readPicture(from, in).picture); };
}

const WindowSave strToBmp = windowSave(FileKind::str, FileKind::bmp);
const WindowSave wadToBmp = windowSave(FileKind::wad, FileKind::bmp);
const WindowSave bmpToStr = windowSave(FileKind::bmp, FileKind::str);
const WindowSave wadToStr = windowSave(FileKind::wad, FileKind::str);
const WindowSave strToStr = windowSave(FileKind::str, FileKind::str);
const WindowSave bmpToBmp = windowSave(FileKind::bmp, FileKind::bmp);

TEST(Strconv, ConvertsOneFileAsTheWindowDoes)
{
    struct Case {
        const char* in;
        Bytes bytes;
        const char* out;
        WindowSave window;
    };
    // As long a name as the file system takes: the temporary name must fit too.
    const std::string longest = std::string(246, 'n') + ".bmp";
    const Case cases[] = {
        {"a.str", fixture::strFile(300, 20), "a.bmp", strToBmp},
        {"A.STR", fixture::strFile(2), "B.Bmp", strToBmp},
        {"a.wad", fixture::wadFile(3, 300, 10, 5), "a.bmp", wadToBmp},
        {"a.bmp", fixture::bmp24File(640, 300), "a.str", bmpToStr},
        {"odd.bmp", fixture::bmp24File(333, 7), "odd.str", bmpToStr},
        {"eight.bmp", fixture::bmp8File(700, 5), "eight.str", bmpToStr},
        {"a.wad", fixture::wadFile(0, 4), "a.str", wadToStr},
        {"a.str", fixture::strFile(3, 5), "b.str", strToStr},
        {"eight.bmp", fixture::bmp8File(9, 9), "wide.bmp", bmpToBmp},
        {"a.str", fixture::strFile(2), longest.c_str(), strToBmp},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / c.in, c.bytes);
        const Result run = strconv(dir.path(), quietly({c.in, c.out}));
        EXPECT_EQ(run.status, 0) << c.in << " -> " << c.out << ": " << run.err;
        // The bytes of an STR that make no row are left out; -q keeps the
        // warning of it (told in the warnings' own table) off the screen.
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
        {"a.txt"},
        {"-r", "a.str"},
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
        {"-fj0", "--to", "bmp", "a.str"},
        {"-fz", "a.str", "b.bmp"},
        {"-jf", "--to", "bmp", "a.str"},
        {"-nf", "a.str", "b.bmp"},
        {"--no-clobber", "--force", "--to", "bmp", "a.str"},
        {"--quiet=1", "a.str", "b.bmp"},
        {"-o"},
        {"-r", "a.str", "b.bmp"},
        {"--from", "str", "--dither", "a.str", "b.bmp"},
        {"--from", "gif", "-", "b.bmp"},
        {"-", "b.bmp"},
        {"a.str", "-"},
        {"--info", "-"},
        {"--to", "bmp", "-", "a.str", "t.wad"},
    };
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(1));
    test::writeFile(dir / "t.wad", fixture::wadFile(0, 1));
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

// One file alone, as dropping it on the program gives it: converted beside
// itself to the other side of the exchange, never over an existing file.
TEST(Strconv, OneFileAloneConvertsBesideItself)
{
    struct Case {
        const char* in;
        Bytes bytes;
        const char* out;
        WindowSave window;
    };
    const Case cases[] = {
        {"a.str", fixture::strFile(3, 5), "a.bmp", strToBmp},
        {"L.STR", fixture::strFile(2), "L.bmp", strToBmp},
        {"a.wad", fixture::wadFile(3, 300, 10, 5), "a.bmp", wadToBmp},
        {"a.bmp", fixture::bmp24File(640, 3), "a.str", bmpToStr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir / "sub");
        test::writeFile(dir / "sub" / c.in, c.bytes);
        const Result run = strconv(dir.path(), {std::string("sub/") + c.in});
        EXPECT_EQ(run.status, 0) << c.in << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.in;
        c.window(dir / "sub" / c.in, dir / "window");
        EXPECT_TRUE(test::readFile(dir / "sub" / c.out) == test::readFile(dir / "window")) << c.in << " -> " << c.out;

        // Again: the output exists now and is kept.
        const Bytes first = test::readFile(dir / "sub" / c.out);
        const Result again = strconv(dir.path(), {std::string("sub/") + c.in});
        EXPECT_EQ(again.status, 1) << c.in;
        EXPECT_EQ(again.err, std::string("sub/") + c.out + ": File exists (use -f to replace it)\n") << c.in;
        EXPECT_TRUE(test::readFile(dir / "sub" / c.out) == first) << c.in;
    }

    TempDir dir;
    test::writeFile(dir / "p.bmp", fixture::bmp24File(4, 2));
    ASSERT_EQ(strconv(dir.path(), {"p.bmp", "p.png"}).status, 0);
    fs::remove(dir / "p.bmp");
    const Result png = strconv(dir.path(), {"p.png"});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_TRUE(fs::exists(dir / "p.str"));
    const Result missing = strconv(dir.path(), {"gone.str"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "gone.str: File not found (No such file or directory)\n");
}

TEST(Strconv, AnExistingOutputIsReplacedOnlyWithForce)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(2));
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
    EXPECT_EQ(test::readFile(dir / "a.str"), fixture::strFile(2));
}

TEST(Strconv, ABatchGoesOnPastAFailingFile)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(5));
    {
        Bytes cut = fixture::wadFile(1, 3);
        cut.resize(cut.size() - 10);
        test::writeFile(dir / "cut.wad", cut);
    }
    test::writeFile(dir / "notes.txt", Bytes{'h', 'i'});
    test::writeFile(dir / "c.str", fixture::strFile(130));
    test::writeFile(dir / "d.wad", fixture::wadFile(2, 3));
    fs::create_directory(dir / "out");

    const Result run = strconv(dir.path(), quietly({"-j", "2", "--to", "bmp", "-o", "out", "a.str", "cut.wad",
                                                    "notes.txt", "missing.str", "c.str", "d.wad"}));
    EXPECT_EQ(run.status, 1);
    auto errors = lines(run.err);
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"cut.wad: Read beyond end of file",
                                                "missing.str: File not found (No such file or directory)",
                                                "notes.txt: Unknown file type (use .str, .wad, .bmp or .png)"}));
    EXPECT_EQ(test::listFolder(dir / "out"), (std::vector<std::string>{"a.bmp", "c.bmp", "d.bmp"}));
    writePicture(FileKind::bmp, dir / "window.bmp", readPicture(FileKind::str, dir / "c.str").picture);
    EXPECT_TRUE(test::readFile(dir / "out" / "c.bmp") == test::readFile(dir / "window.bmp"));

    // Beside the inputs by default; two inputs of one name share an output,
    // and only the first of them may have it.
    const Result beside = strconv(dir.path(), quietly({"--to", "str", "d.wad", "./d.bmp", "out/a.bmp"}));
    EXPECT_EQ(beside.status, 1);
    EXPECT_EQ(beside.err,
              "./d.bmp: Another input, d.wad, has the same output, ./d.str (give --from wad or --from bmp "
              "to convert one kind only)\n");
    EXPECT_TRUE(fs::exists(dir / "d.str"));
    EXPECT_TRUE(fs::exists(dir / "out" / "a.str"));
}

TEST(Strconv, InfoGivesOneLineAFileInTheOrderGiven)
{
    TempDir dir;
    test::writeFile(dir / "w.wad", fixture::wadFile(3, 5, 100, 7));
    test::writeFile(dir / "s.str", fixture::strFile(240, 3));
    test::writeFile(dir / "t.bmp", fixture::bmp24File(33, 4));
    test::writeFile(dir / "i.bmp", fixture::bmp8File(7, 2));
    test::writeFile(dir / "e.str", Bytes(100, 0));
    const Result run =
        strconv(dir.path(), {"-j", "2", "--info", "w.wad", "s.str", "t.bmp", "missing.wad", "i.bmp", "e.str", "s.str"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "missing.wad: File not found (No such file or directory)\n");
    const std::string sTopBits = std::to_string(topBitWords(fixture::strFile(240, 3), 240));
    EXPECT_EQ(lines(run.out), (std::vector<std::string>{
                                  "w.wad\twad\t256\t5\t24-bit\t3\t36\t3940",
                                  "s.str\tstr\t640\t240\t15-bit\t" + sTopBits,
                                  "t.bmp\tbmp\t33\t4\t24-bit",
                                  "i.bmp\tbmp\t7\t2\t8-bit-indexed",
                                  "e.str\tstr\t640\t0\t15-bit\t0",
                                  "s.str\tstr\t640\t240\t15-bit\t" + sTopBits,
                              }));
}

TEST(Strconv, IntoWadWritesTheBlockInPlaceOrNothing)
{
    TempDir dir;
    const Bytes original = fixture::wadFile(2, 4, 50, 9);
    test::writeFile(dir / "t.wad", original);
    test::writeFile(dir / "fits.bmp", fixture::bmp24File(256, 4));
    test::writeFile(dir / "short.bmp", fixture::bmp24File(256, 3));

    const Result misfit = strconv(dir.path(), {"--into-wad", "t.wad", "short.bmp"});
    EXPECT_EQ(misfit.status, 1);
    EXPECT_EQ(misfit.err, "t.wad: The picture is 256 x 3 pixels, but the WAD file's block holds 256 x 4\n");
    EXPECT_EQ(test::readFile(dir / "t.wad"), original);

    const Result missing = strconv(dir.path(), {"--into-wad", "t.wad", "missing.bmp"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "missing.bmp: Cannot open file missing.bmp (No such file or directory)\n");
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
    const Result readOnly = strconv(dir.path(), {"--into-wad", "ro.wad", "fits.bmp"}, asOrdinaryUser, dir / "strconv");
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err, "ro.wad: File access denied (Permission denied)\n");
    EXPECT_EQ(test::readFile(dir / "ro.wad"), original);

    const Result fits = strconv(dir.path(), {"--into-wad", "t.wad", "fits.bmp"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    test::writeFile(dir / "window.wad", original);
    writePicture(FileKind::wad, dir / "window.wad", readPicture(FileKind::bmp, dir / "fits.bmp").picture);
    EXPECT_EQ(test::readFile(dir / "t.wad"), test::readFile(dir / "window.wad"));
}

// The output grows past a file-size limit set on the program: with the limit's
// signal ignored the write fails as too large, said once though the system's
// reason is the same words; with it the program is killed in the middle of
// writing. Either way the old output is untouched.
TEST(Strconv, AnInterruptedWriteLeavesTheOldOutput)
{
    struct Case {
        const char* what;
        bool killed;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"the write fails", false, 1, "out.bmp: File too large\n"},
        {"the program is killed", true, 128 + SIGXFSZ, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / "big.str", fixture::strFile(300));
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

// Asked to end in the middle of a batch, strconv removes the temporary files
// of the outputs it is writing, keeps those it finished and the old files it
// was replacing, and ends by the signal, as the shell expects. Only kill -9
// can leave the temporary files, named for what they are and whose they
// are, and only where the folder's file system can't give a file no name;
// where it can (in memory and on disk here), kill -9 leaves nothing either.
TEST(Strconv, ASignalLeavesNoTemporaryFileAndEveryOtherFileWhole)
{
    struct Case {
        int sig;
        bool leavesNamedTemporaryFiles;
    };
    // Every signal whose default action ends a program, but the faults'
    // own (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), and SIGKILL.
    const Case cases[] = {{SIGINT, false},  {SIGTERM, false},  {SIGHUP, false},       {SIGPIPE, false},
                          {SIGQUIT, false}, {SIGXFSZ, false},  {SIGXCPU, false},      {SIGUSR1, false},
                          {SIGUSR2, false}, {SIGALRM, false},  {SIGVTALRM, false},    {SIGPROF, false},
                          {SIGSYS, false},  {SIGTRAP, false},  {SIGPWR, false},       {SIGSTKFLT, false},
                          {SIGIO, false},   {SIGRTMIN, false}, {SIGRTMIN + 5, false}, {SIGRTMAX, false},
                          {SIGKILL, true}};
    const std::regex temporary(R"(\..*\.strview-partial-[A-Za-z0-9]{6})");
    const std::regex temporaryOfBigOutput(R"(\.(a|b)\.bmp\.strview-partial-[A-Za-z0-9]{6})");

    TempDir window;
    const Bytes old{9, 8, 7};
    for (const fs::path& place : test::scratchPlaces()) {
        TempDir dir(place);
        test::writeFile(dir / "small.str", fixture::strFile(2));
        // 640 x 100,000 each: still being written long after the signal. Sparse,
        // so making them costs nothing.
        for (const char* big : {"a.str", "b.str"}) {
            test::writeFile(dir / big, {});
            fs::resize_file(dir / big, 1280u * 100000);
        }
        writePicture(FileKind::bmp, window / "small.bmp", readPicture(FileKind::str, dir / "small.str").picture);
        const bool unnamed = test::hasUnnamedFiles(dir.path());

        const auto temporaries = [&] {
            std::vector<std::string> found;
            for (const auto& name : test::listFolder(dir.path()))
                if (std::regex_match(name, temporary))
                    found.push_back(name);
            return found;
        };
        for (const Case& c : cases) {
            fs::remove(dir / "small.bmp");
            test::writeFile(dir / "a.bmp", old);
            test::writeFile(dir / "b.bmp", old);
            TempDir logs;
            const pid_t pid = startStrconv(dir.path(), logs.path(),
                                           {"-f", "-j", "3", "--to", "bmp", "small.str", "a.str", "b.str"}, [&] {
                                               // Signals ignored or blocked by whoever started it would stay so.
                                               for (const Case& each : cases)
                                                   if (each.sig != SIGKILL)
                                                       std::signal(each.sig, SIG_DFL);
                                               sigset_t none;
                                               ::sigemptyset(&none);
                                               ::sigprocmask(SIG_SETMASK, &none, nullptr);
                                               // SIGQUIT, SIGXFSZ, SIGXCPU, SIGSYS and SIGTRAP would leave a core file.
                                               const struct rlimit noCore {
                                                   0, 0
                                               };
                                               ::setrlimit(RLIMIT_CORE, &noCore);
                                           });
            // The small output finished, the two big ones under way.
            for (int waited = 0;
                 waited < 30000 && !(fs::exists(dir / "small.bmp") && test::temporaryFilesOf(pid, dir.path()) == 2);
                 ++waited)
                ::usleep(1000);
            EXPECT_EQ(test::temporaryFilesOf(pid, dir.path()), 2u) << c.sig << " in " << place << ": not under way";
            ::kill(pid, c.sig);
            int status = 0;
            ::waitpid(pid, &status, 0);

            EXPECT_TRUE(WIFSIGNALED(status)) << c.sig << ": " << text(logs / "err");
            EXPECT_EQ(WTERMSIG(status), c.sig);
            const auto left = temporaries();
            if (c.leavesNamedTemporaryFiles && !unnamed) {
                EXPECT_EQ(left.size(), 2u);
                for (const auto& name : left) {
                    EXPECT_TRUE(std::regex_match(name, temporaryOfBigOutput)) << name;
                    fs::remove(dir / name);
                }
            } else {
                EXPECT_EQ(left, std::vector<std::string>{}) << c.sig << " in " << place;
            }
            EXPECT_EQ(test::listFolder(dir.path()),
                      (std::vector<std::string>{"a.bmp", "a.str", "b.bmp", "b.str", "small.bmp", "small.str"}));
            EXPECT_EQ(test::readFile(dir / "a.bmp"), old) << c.sig;
            EXPECT_EQ(test::readFile(dir / "b.bmp"), old) << c.sig;
            EXPECT_TRUE(test::readFile(dir / "small.bmp") == test::readFile(window / "small.bmp")) << c.sig;
        }
    }
}

// A limit on file sizes (ulimit -f) stops a write with SIGXFSZ: the
// temporary file goes, the old file stays, and strconv ends by the signal.
TEST(Strconv, AFileSizeLimitLeavesNoTemporaryFile)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(400));
    const Bytes old{9, 8, 7};
    test::writeFile(dir / "a.bmp", old);
    const Result run = strconv(dir.path(), {"-f", "a.str", "a.bmp"}, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit small {
            100000, 100000
        };
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(run.status, 128 + SIGXFSZ) << run.err;
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.bmp", "a.str"}));
    EXPECT_EQ(test::readFile(dir / "a.bmp"), old);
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

// -j gives each PNG's compression threads: one thread or two, the file is
// the same. A BMP whose pixel data stop short (most rows missing, written
// from one block's bytes) gives the pixels it gives as a BMP.
TEST(Strconv, PngIsTheSameFileOnOneThreadOrTwo)
{
    Bytes tall(3000 * 1280);
    for (std::size_t i = 0; i < tall.size(); ++i)
        tall[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    Bytes shortBmp = fixture::bmp24File(640, 3000);
    shortBmp.resize(shortBmp.size() - 2500 * 1920);  // the top 2500 rows missing
    TempDir dir;
    test::writeFile(dir / "tall.str", tall);
    test::writeFile(dir / "short.bmp", shortBmp);
    for (const char* in : {"tall.str", "short.bmp"}) {
        SCOPED_TRACE(in);
        const std::string name = fs::path(in).stem().string();
        for (const char* jobs : {"-j1", "-j2"}) {
            const Result run = strconv(dir.path(), {"-q", jobs, in, name + jobs + ".png"});
            EXPECT_EQ(run.status, 0) << run.err;
        }
        EXPECT_TRUE(test::readFile(dir / (name + "-j1.png")) == test::readFile(dir / (name + "-j2.png")));
        EXPECT_EQ(strconv(dir.path(), {"-q", name + "-j2.png", name + "-back.bmp"}).status, 0);
        EXPECT_EQ(strconv(dir.path(), {"-q", in, name + "-direct.bmp"}).status, 0);
        EXPECT_TRUE(test::readFile(dir / (name + "-back.bmp")) == test::readFile(dir / (name + "-direct.bmp")));
    }
}

// "-" is standard input or output, in real pipes from a shell: what comes
// out is byte for byte what the same conversion between files writes, and a
// failure names "-" when standard input is at fault.
TEST(Strconv, PipesConvertAsFilesDo)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(301, 77));
    test::writeFile(dir / "a.bmp", fixture::bmp24File(700, 9));
    test::writeFile(dir / "not.bmp", Bytes{'X', 'Y', 1, 2, 3});
    test::writeFile(dir / "empty.str", Bytes{});
    // Pixel data that stop in the third row: the rest, written last, are zeros.
    test::writeFile(dir / "short.bmp",
                    fixture::Bmp{.width = 700, .height = 400, .pixels = fixture::patternBytes(5000)}.build());
    ASSERT_EQ(strconv(dir.path(), {"a.str", "a.png"}).status, 0);
    ASSERT_EQ(strconv(dir.path(), {"-q", "short.bmp", "whole.bmp"}).status, 0);
    EXPECT_EQ(fs::file_size(dir / "whole.bmp"), 54u + 2100u * 400u) << "the zeros at the end are the file's";
    fs::remove(dir / "whole.bmp");
    const std::string program = STRCONV_PATH;
    struct Case {
        const char* shell;     // run by sh in the folder; $S is strconv
        const char* piped;     // what it makes
        const char* fileFrom;  // the same conversion between files
        const char* fileTo;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"cat a.str | $S --from str --to bmp - - | cat > p.bmp", "p.bmp", "a.str", "f.bmp", 0, ""},
        {"$S --from bmp - p.str < a.bmp", "p.str", "a.bmp", "f.str", 0, ""},
        {"$S --to png a.str - | cat > p.png", "p.png", "a.str", "f.png", 0, ""},
        {"$S --to bmp short.bmp - | cat > p.bmp", "p.bmp", "short.bmp", "f.bmp", 0, ""},
        {"cat a.png | $S --from png --to str - - > p.str", "p.str", "a.png", "f.str", 0, ""},
        {"cat not.bmp | $S --from bmp - p.str", nullptr, nullptr, nullptr, 1, "-: Bitmap image is not valid\n"},
        {"$S --from str --to bmp - - < empty.str > p.bmp", nullptr, nullptr, nullptr, 1,
         "-: There is no picture to save\n"},
    };
    for (const Case& c : cases) {
        const std::string command = std::string("S='") + program + " -q'; " + c.shell;
        const Result run = strconv(dir.path(), {"-c", command}, {}, "/bin/sh");
        EXPECT_EQ(run.status, c.status) << c.shell << ": " << run.err;
        EXPECT_EQ(run.err, c.err) << c.shell;
        if (c.piped) {
            ASSERT_EQ(strconv(dir.path(), {"-f", c.fileFrom, c.fileTo}).status, 0) << c.shell;
            EXPECT_TRUE(test::readFile(dir / c.piped) == test::readFile(dir / c.fileTo)) << c.shell;
            fs::remove(dir / c.piped);
            fs::remove(dir / c.fileTo);
        } else {
            EXPECT_FALSE(fs::exists(dir / "p.str")) << c.shell;
        }
        fs::remove(dir / "p.bmp");
    }

    // A picture is not sent to a terminal.
    const Result terminal = strconv(dir.path(), {"--to", "bmp", "a.str", "-"}, [] {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            ::_exit(124);
        const int pts = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        if (pts < 0 || ::dup2(pts, 1) < 0)
            ::_exit(124);
    });
    EXPECT_EQ(terminal.status, 1);
    EXPECT_EQ(terminal.err, "strconv: standard output is a terminal; send the picture to a file or a pipe\n");

    // Nor taken from one: strconv does not wait for a picture typed in.
    const Result typed = strconv(dir.path(), {"--from", "str", "-", "t.bmp"}, [] {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            ::_exit(124);
        const int pts = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        if (pts < 0 || ::dup2(pts, 0) < 0)
            ::_exit(124);
    });
    EXPECT_EQ(typed.status, 1);
    EXPECT_EQ(typed.err, "strconv: standard input is a terminal; send the picture through a pipe or give a file\n");
    EXPECT_FALSE(fs::exists(dir / "t.bmp"));
}

// An endless standard input is kept up to 1 GiB, the largest picture the
// window opens, then refused; nothing is written and no spool stays.
TEST(Strconv, StandardInputStopsAtItsLimit)
{
    TempDir dir;
    TempDir spool;
    const std::string program = STRCONV_PATH;
    const std::string command =
        "yes | TMPDIR='" + spool.path().string() + "' '" + program + "' --from str --to bmp - out.bmp";
    const Result run = strconv(dir.path(), {"-c", command}, {}, "/bin/sh");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "-: Standard input holds more than 1 GiB, the most that is read from a pipe\n");
    EXPECT_TRUE(test::listFolder(dir.path()).empty());
    EXPECT_TRUE(test::listFolder(spool.path()).empty());
}

// A WAD whose size field claims more than the file holds is refused before
// anything is written, as Open WAD refuses it.
TEST(Strconv, IntoAWadThatDoesNotHoldItsBlockIsRefused)
{
    TempDir dir;
    const Bytes wad = fixture::Wad{.blockSize = 0xFFFFFFFF}.build();
    test::writeFile(dir / "a.wad", wad);
    test::writeFile(dir / "tall.bmp", fixture::Bmp{.width = 256,
                                                   .height = 0xFFFFFFFF / 768,
                                                   .bitsPerPixel = 1,
                                                   .coloursUsed = 2,
                                                   .palette = fixture::colourTable({{}, {}})}
                                          .build());
    const Result run = strconv(dir.path(), {"--into-wad", "a.wad", "tall.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "a.wad: Read beyond end of file\n");
    EXPECT_EQ(test::readFile(dir / "a.wad"), wad);
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.wad", "tall.bmp"}));
}

// "> /dev/full": a write to standard output that fails is told, and the exit
// status says so; the lines that do go out are not a success.
TEST(Strconv, AFailedWriteToStandardOutputIsAnError)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--info", "a.str"},
        {"-j", "2", "--info", "a.str", "a.str", "a.str"},
        {"--help"},
        {"--version"},
    };
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(2));
    for (const auto& args : cases) {
        const Result run = strconv(dir.path(), args, [] {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, 1) < 0)
                ::_exit(124);
        });
        EXPECT_EQ(run.status, 1) << joined(args);
        EXPECT_EQ(run.err, "strconv: standard output: No space left on device\n") << joined(args);
    }
}

TEST(Strconv, AFolderStandsForTheFilesInItThatStrconvReads)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> tree;  // the whole scratch folder afterwards
        std::vector<std::string> out;   // standard output, for --info
    };
    const std::vector<std::string> inputs = {
        "lv/a.wad", "lv/b.str", "lv/notes.txt", "lv/sub/c.str", "lv/sub/deeper/d.str", "lv/x.bmp"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), inputs.begin(), inputs.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    const Case cases[] = {
        // Beside the inputs; x.bmp would be its own output and is left alone.
        {{"--to", "bmp", "lv"}, with({"lv/a.bmp", "lv/b.bmp"}), {}},
        {{"-r", "--to", "bmp", "lv"}, with({"lv/a.bmp", "lv/b.bmp", "lv/sub/c.bmp", "lv/sub/deeper/d.bmp"}), {}},
        // Into a folder that doesn't exist yet, nor its parents.
        {{"--to", "bmp", "-o", "out/new", "lv/"}, with({"out/new/a.bmp", "out/new/b.bmp", "out/new/x.bmp"}), {}},
        {{"-r", "--to", "str", "-o", "out", "lv"},
         with({"out/a.str", "out/b.str", "out/sub/c.str", "out/sub/deeper/d.str", "out/x.str"}),
         {}},
        // A named file beside a folder, and the output folder inside it: the
        // second run (below) doesn't take the first one's outputs as inputs.
        {{"-r", "--to", "str", "-o", "lv/out", "lv", "lv/sub/c.str"},
         with({"lv/out/a.str", "lv/out/b.str", "lv/out/c.str", "lv/out/sub/c.str", "lv/out/sub/deeper/d.str",
               "lv/out/x.str"}),
         {}},
        {{"-r", "--info", "lv"},
         inputs,
         {"lv/a.wad\twad\t256\t2\t24-bit\t1\t20\t1536", "lv/b.str\tstr\t640\t1\t15-bit\t0",
          "lv/sub/c.str\tstr\t640\t1\t15-bit\t0", "lv/sub/deeper/d.str\tstr\t640\t1\t15-bit\t0",
          "lv/x.bmp\tbmp\t3\t2\t24-bit"}},
        {{"--info", "lv/sub", "lv/sub/deeper"},
         inputs,
         {"lv/sub/c.str\tstr\t640\t1\t15-bit\t0", "lv/sub/deeper/d.str\tstr\t640\t1\t15-bit\t0"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& name : {"lv/sub/deeper", "lv/empty"})
            fs::create_directories(dir / name);
        test::writeFile(dir / "lv/a.wad", fixture::wadFile(1, 2));
        for (const auto& name : {"lv/b.str", "lv/sub/c.str", "lv/sub/deeper/d.str"})
            test::writeFile(dir / name, Bytes(1280, 0));
        test::writeFile(dir / "lv/notes.txt", Bytes{'h', 'i'});
        test::writeFile(dir / "lv/x.bmp", fixture::bmp24File(3, 2));

        const Result run = strconv(dir.path(), quietly(c.args));
        EXPECT_EQ(run.status, 0) << joined(c.args) << ": " << run.err;
        EXPECT_EQ(run.err, "") << joined(c.args);
        EXPECT_EQ(lines(run.out), c.out) << joined(c.args);
        EXPECT_EQ(tree(dir.path()), c.tree) << joined(c.args);
        // A second run takes the same files, and -n leaves the outputs be.
        std::vector<std::string> again = c.args;
        again.insert(again.begin(), "-n");
        if (c.out.empty()) {
            EXPECT_EQ(strconv(dir.path(), quietly(again)).err, "") << joined(again);
        }
        EXPECT_EQ(tree(dir.path()), c.tree) << joined(again);
    }

    // The outputs are the window's, sub-folders or not.
    TempDir dir;
    fs::create_directories(dir / "lv/sub");
    test::writeFile(dir / "lv/sub/c.str", fixture::strFile(3));
    EXPECT_EQ(strconv(dir.path(), {"-r", "--to", "bmp", "-o", "out", "lv"}).status, 0);
    writePicture(FileKind::bmp, dir / "window.bmp", readPicture(FileKind::str, dir / "lv/sub/c.str").picture);
    EXPECT_TRUE(test::readFile(dir / "out/sub/c.bmp") == test::readFile(dir / "window.bmp"));

    // An output folder that can't be made fails the batch before any work.
    test::writeFile(dir / "file", Bytes{1});
    const Result blocked = strconv(dir.path(), {"--to", "bmp", "-o", "file/out", "lv"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err, "file/out: Invalid filename (Not a directory)\n");
    const Result notFolder = strconv(dir.path(), {"--to", "bmp", "-o", "file", "lv"});
    EXPECT_EQ(notFolder.status, 1);
    EXPECT_EQ(notFolder.err, "file: Not a folder\n");

    // A folder that isn't there is missing, not of an unknown type.
    const Result missing = strconv(dir.path(), {"-j1", "--to", "bmp", "levelz", "lv/nothing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(
        missing.err,
        "levelz: File not found (No such file or directory)\nlv/nothing: File not found (No such file or directory)\n");
}

TEST(Strconv, ShortOptionsCombineAsPeopleTypeThem)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-fj2", "--to", "bmp", "a.str"},
        {"-f", "-j2", "--to", "bmp", "a.str"},
        {"-f", "-j", "2", "--to", "bmp", "a.str"},
        {"-qfj4", "--to", "bmp", "a.str"},
        {"-fo", ".", "--to", "bmp", "a.str"},
        {"-fo.", "--to=bmp", "a.str"},
        {"--force", "--jobs=2", "--output-dir", ".", "--to", "bmp", "--", "a.str"},
        {"-rqf", "--to", "bmp", "."},
    };
    for (const auto& args : cases) {
        TempDir dir;
        test::writeFile(dir / "a.str", fixture::strFile(2));
        test::writeFile(dir / "a.bmp", Bytes{1, 2, 3});
        const Result run = strconv(dir.path(), quietly(args));
        EXPECT_EQ(run.status, 0) << joined(args) << ": " << run.err;
        EXPECT_EQ(run.err, "") << joined(args);
        EXPECT_EQ(test::readFile(dir / "a.bmp").size(), 54u + 2 * 1920) << joined(args) << ": -f replaced it";
    }
}

TEST(Strconv, NoClobberSkipsExistingOutputsQuietly)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(2));
    test::writeFile(dir / "b.str", fixture::strFile(3));
    test::writeFile(dir / "a.bmp", Bytes{1, 2, 3});
    for (const auto& args : {std::vector<std::string>{"-n", "a.str", "a.bmp"},
                             {"--no-clobber", "-v", "--to", "bmp", "a.str", "b.str"},
                             {"-nv", "--to", "bmp", "a.str", "b.str"}}) {
        const Result run = strconv(dir.path(), quietly(args));
        EXPECT_EQ(run.status, 0) << joined(args);
        EXPECT_EQ(run.out, "") << joined(args);
        EXPECT_EQ(test::readFile(dir / "a.bmp"), (Bytes{1, 2, 3})) << joined(args);
        // b.bmp is written by the first batch, and skipped by the second.
        EXPECT_EQ(run.err, args[0] == "--no-clobber" ? "b.str -> b.bmp\n" : "") << joined(args);
    }
    EXPECT_EQ(test::readFile(dir / "b.bmp").size(), 54u + 3 * 1920);

    // A link is an output there, even one to a file not there yet: -n
    // skips it, as it skips a link to a file that is there.
    fs::create_symlink("made.bmp", dir / "dangling.bmp");
    EXPECT_EQ(strconv(dir.path(), {"-n", "a.str", "dangling.bmp"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.bmp"));
    EXPECT_FALSE(fs::exists(dir / "made.bmp"));
    test::writeFile(dir / "made.bmp", Bytes{4, 5});
    EXPECT_EQ(strconv(dir.path(), {"-n", "b.str", "dangling.bmp"}).status, 0);
    EXPECT_EQ(test::readFile(dir / "made.bmp"), (Bytes{4, 5}));
}

TEST(Strconv, VerboseTellsOfEachFileWrittenOnStandardError)
{
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(2));
    test::writeFile(dir / "b.wad", fixture::wadFile(0, 2));
    test::writeFile(dir / "t.wad", fixture::wadFile(0, 2));
    test::writeFile(dir / "c.bmp", Bytes{1});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> err;  // sorted
    };
    const Case cases[] = {
        {{"-v", "a.str", "copy.str"}, 0, {"a.str -> copy.str"}},
        {{"-vj2", "--to", "bmp", "-o", "out", "a.str", "b.wad", "c.bmp"},
         1,
         {"a.str -> out/a.bmp", "b.wad -> out/b.bmp", "c.bmp: Bitmap image is not valid"}},
        {{"--verbose", "--into-wad", "t.wad", "out/b.bmp"}, 0, {"out/b.bmp -> t.wad"}},
    };
    for (const Case& c : cases) {
        const Result run = strconv(dir.path(), quietly(c.args));
        EXPECT_EQ(run.status, c.status) << joined(c.args);
        EXPECT_EQ(run.out, "") << joined(c.args);
        auto err = lines(run.err);
        std::sort(err.begin(), err.end());
        EXPECT_EQ(err, c.err) << joined(c.args);
    }
}

// An input with no rows has no picture for a BMP or PNG file: the input is
// the file to look at, not the output that was never made.
TEST(Strconv, AnEmptyInputIsBlamedNotItsOutput)
{
    struct Case {
        const char* in;
        Bytes bytes;
        const char* to;
    };
    const Case cases[] = {
        {"e.str", Bytes{}, "bmp"},
        {"e.str", Bytes(1279, 7), "bmp"},
        {"e.str", Bytes(10, 7), "png"},
        {"e.wad", fixture::wadFile(2, 0, 767), "bmp"},
        {"e.wad", fixture::wadFile(0, 0), "png"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / c.in, c.bytes);
        const std::string out = std::string("e.") + c.to;
        // A file that fails says why, and no warning about it is left
        // standing before the failure.
        const std::string partial;
        for (const auto& args : {std::vector<std::string>{c.in, out}, {"--to", c.to, "-o", "o", c.in}}) {
            const Result run = strconv(dir.path(), args);
            EXPECT_EQ(run.status, 1) << joined(args);
            EXPECT_EQ(run.err, partial + std::string(c.in) + ": There is no picture to save\n") << joined(args);
            EXPECT_FALSE(fs::exists(dir / out) || fs::exists(dir / "o" / out)) << joined(args);
        }
    }
    // One rule for every output: an STR gets no empty picture either, and a
    // 1281-byte STR loses its last byte with a word said.
    TempDir dir;
    test::writeFile(dir / "e.str", Bytes(100, 0));
    const Result empty = strconv(dir.path(), {"e.str", "copy.str"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "e.str: There is no picture to save\n");
    EXPECT_FALSE(fs::exists(dir / "copy.str"));
    test::writeFile(dir / "z.bmp", fixture::Bmp{.width = 0, .height = 10}.build());
    const Result zeroWide = strconv(dir.path(), {"z.bmp", "z.str"});
    EXPECT_EQ(zeroWide.status, 1);
    EXPECT_EQ(zeroWide.err, "z.bmp: There is no picture to save\n");
    EXPECT_FALSE(fs::exists(dir / "z.str"));
    test::writeFile(dir / "r.str", fixture::strFile(1, 1));
    const Result partial = strconv(dir.path(), {"r.str", "copy.str"});
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(partial.err, "r.str: warning: the last 1 byte makes no whole row and is dropped\n");
    EXPECT_EQ(fs::file_size(dir / "copy.str"), 1280u);
}

// BMP and PNG can't carry bit 15, so --info tells how many words of an STR
// have it: whole rows only, counted across the bands the file is read in.
TEST(Strconv, InfoCountsTheStrWordsWithTheTopBitSet)
{
    const auto withTopBits = [](int rows, std::size_t trailing, std::vector<std::size_t> words) {
        Bytes str = fixture::strFile(rows, trailing, fixture::filled(0x7f));
        for (std::size_t w : words)
            str[2 * w + 1] = 0x80;
        return str;
    };
    struct Case {
        Bytes str;
        const char* count;
    };
    const Case cases[] = {
        {withTopBits(1, 0, {}), "0"},
        {withTopBits(2, 0, {0, 639, 640, 1279}), "4"},
        // The trailing bytes make no row and are no part of the picture.
        {withTopBits(1, 100, {5, 640, 689}), "1"},
        // Either side of 256 KiB, and the last word of a tall file.
        {withTopBits(300, 0, {131071, 131072, 300 * 640 - 1}), "3"},
        {Bytes(1280 * 3, 0xff), "1920"},
        // Either side of the 4 MiB that --info reads at a time, and a partial
        // last row with the bit set in each of its words.
        {withTopBits(3300, 9, {3276 * 640 - 1, 3276 * 640, 3300 * 640 + 1, 3300 * 640 + 3}), "2"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / "s.str", c.str);
        const Result run = strconv(dir.path(), {"--info", "s.str"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string rows = std::to_string(c.str.size() / 1280);
        EXPECT_EQ(run.out, "s.str\tstr\t640\t" + rows + "\t15-bit\t" + c.count + "\n");
    }
}

// Each thing a conversion changes without failing: one warning line naming
// the file, exit 0 and the output written; -q says nothing; --strict fails
// that file with the same words and writes nothing.
TEST(Strconv, WarningsTellWhatAConversionChanged)
{
    Bytes shortBmp = fixture::bmp24File(640, 4);
    shortBmp.resize(shortBmp.size() - 1920 - 100);  // the top row whole missing, the one below in part
    const Bytes fake = fixture::bmp24File(640, 2);
    // An 8-bit file whose colour 0 is white, its data stopping after one row.
    const Bytes whiteZeroBmp = fixture::Bmp{.width = 5,
                                            .height = 4,
                                            .bitsPerPixel = 8,
                                            .coloursUsed = 2,
                                            .palette = fixture::colourTable({{255, 255, 255}, {0, 0, 0}}),
                                            .pixels = Bytes(8, 1)}
                                   .build();
    struct Case {
        const char* in;
        Bytes bytes;
        const char* out;
        std::string warning;  // after "IN: warning: "; empty: none
    };
    const Case cases[] = {
        {"wide.bmp", fixture::bmp24File(800, 2), "wide.str",
         "the picture is 800 pixels wide; its columns from 640 on are cut off"},
        {"narrow.bmp", fixture::bmp24File(320, 2), "narrow.str",
         "the picture is 320 pixels wide; it is padded with white to 640"},
        {"block.wad", fixture::wadFile(1, 2), "block.str",
         "the picture is 256 pixels wide; it is padded with white to 640"},
        {"one.bmp", fixture::bmp24File(1, 2), "one.str", "the picture is 1 pixel wide; it is padded with white to 640"},
        {"partial.str", Bytes(1280 * 2 + 1, 0), "partial.bmp", "the last 1 byte makes no whole row and is dropped"},
        {"partial7.str", Bytes(1280 + 7, 0), "partial7.png", "the last 7 bytes make no whole row and are dropped"},
        {"short.bmp", shortBmp, "short.str", "the pixel data stop short: 2 of 4 rows are missing and read as black"},
        {"white0.bmp", whiteZeroBmp, "white0.png",
         "the pixel data stop short: 3 of 4 rows are missing and read as colour 0"},
        {"top.str", fixture::strFile(1, 0, fixture::filled(0x80)), "top.bmp",
         "bit 15 is set in 640 words, which BMP files can't hold; it is dropped"},
        {"top2.str", fixture::strFile(1, 0, fixture::filled(0x80)), "top2.png",
         "bit 15 is set in 640 words, which PNG files can't hold; it is dropped"},
        // None: an STR to an STR keeps bit 15, and a 640-wide picture fits.
        {"keep.str", fixture::strFile(2, 0, fixture::filled(0x80)), "keep2.str", ""},
        {"fits.bmp", fixture::bmp24File(640, 2), "fits.str", ""},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"", "-q", "--strict", "-q --strict"}) {
            SCOPED_TRACE(std::string(c.in) + " " + mode);
            TempDir dir;
            test::writeFile(dir / c.in, c.bytes);
            std::vector<std::string> args;
            std::istringstream words(mode);
            for (std::string w; words >> w;)
                args.push_back(w);
            args.push_back(c.in);
            args.push_back(c.out);
            const Result run = strconv(dir.path(), args);
            const bool strict = std::string(mode).find("--strict") != std::string::npos;
            const bool quiet = std::string(mode).find("-q") != std::string::npos;
            if (c.warning.empty()) {
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.err, "");
                EXPECT_TRUE(fs::exists(dir / c.out));
            } else if (strict) {
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.err, std::string(c.in) + ": " + c.warning + " (--strict)\n");
                EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{c.in}) << "nothing written";
            } else {
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.err, quiet ? "" : std::string(c.in) + ": warning: " + c.warning + "\n");
                EXPECT_TRUE(fs::exists(dir / c.out));
            }
        }
    }
    // A batch goes on past a file that --strict fails.
    TempDir dir;
    test::writeFile(dir / "a.bmp", fixture::bmp24File(700, 1));
    test::writeFile(dir / "b.bmp", fixture::bmp24File(640, 1));
    const Result batch = strconv(dir.path(), {"--strict", "--to", "str", "a.bmp", "b.bmp"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "a.bmp: the picture is 700 pixels wide; its columns from 640 on are cut off (--strict)\n");
    EXPECT_FALSE(fs::exists(dir / "a.str"));
    EXPECT_TRUE(fs::exists(dir / "b.str"));
}

// A file whose bytes say another format than its name is refused, and
// --from reads it as what it is said to be, named or in a folder.
// A few dozen bytes may claim a picture of hundreds of millions of pixels;
// whatever colour its missing pixels take, it is refused before any output
// is made, with the limit named, and --any-size converts it all the same.
TEST(Strconv, APictureFarLargerThanItsFileIsRefused)
{
    const Bytes twoColours = fixture::colourTable({{40, 80, 160}, {0, 0, 0}});
    struct Case {
        const char* in;
        Bytes bytes;
        const char* out;
        std::string refusal;  // after "IN: "
    };
    const Case cases[] = {
        {"square8.bmp",
         fixture::Bmp{.width = 18918, .height = 18918, .bitsPerPixel = 8, .coloursUsed = 2, .palette = twoColours}
             .build(),
         "square8-24.bmp",
         "The picture is 18918 x 18918 pixels, more than a 62-byte file holds: at most 4194304 pixels (4096 a byte)"},
        {"tall1.bmp",
         fixture::Bmp{.width = 1, .height = 16777216, .bitsPerPixel = 1, .coloursUsed = 2, .palette = twoColours}
             .build(),
         "tall1.png",
         "The picture is 1 x 16777216 pixels, more than a 62-byte file holds: at most 4194304 pixels (4096 a byte)"},
        {"rle8.bmp",
         fixture::Bmp{.width = 640,
                      .height = 838860,
                      .bitsPerPixel = 8,
                      .compression = fixture::bmp::kRle8,
                      .coloursUsed = 2,
                      .palette = twoColours,
                      .pixels = {0, 1}}
             .build(),
         "rle8.str",
         "The picture is 640 x 838860 pixels, more than a 64-byte file holds: at most 4194304 pixels (4096 a byte)"},
        {"wide24.bmp", fixture::Bmp{.width = 16777215, .height = 3}.build(), "wide24.png",
         "The picture is 16777215 x 3 pixels, more than a 54-byte file holds: at most 4194304 pixels (4096 a byte)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        TempDir dir;
        test::writeFile(dir / c.in, c.bytes);
        const Result run = strconv(dir.path(), {c.in, c.out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string(c.in) + ": " + c.refusal + "; --any-size converts it all the same\n");
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{c.in}) << "nothing written";
    }

    // Just past the floor: refused, and converted with --any-size.
    TempDir dir;
    test::writeFile(
        dir / "past.bmp",
        fixture::Bmp{.width = 2049, .height = 2048, .bitsPerPixel = 1, .coloursUsed = 2, .palette = twoColours}
            .build());
    EXPECT_EQ(strconv(dir.path(), {"-q", "past.bmp", "past.str"}).status, 1);
    const Result lifted = strconv(dir.path(), {"-q", "--any-size", "past.bmp", "past.str"});
    EXPECT_EQ(lifted.status, 0) << lifted.err;
    EXPECT_EQ(fs::file_size(dir / "past.str"), 1280u * 2048);
    // At the floor: converted without it.
    test::writeFile(
        dir / "floor.bmp",
        fixture::Bmp{.width = 2048, .height = 2048, .bitsPerPixel = 1, .coloursUsed = 2, .palette = twoColours}
            .build());
    EXPECT_EQ(strconv(dir.path(), {"-q", "floor.bmp", "floor.str"}).status, 0);
}

// What is written counts as what is read: an STR file pads every row to 640
// columns, so a narrow picture of a few bytes would become a file of a
// gigabyte. Refused before anything is written, to a file (an existing one
// kept as it was), down standard output or in a batch, with the sizes named;
// --any-size writes it all the same.
TEST(Strconv, AnOutputFarLargerThanItsInputIsRefused)
{
    TempDir dir;
    // 54 bytes, no pixel data: 1 x 838,860 (the most rows an STR file takes)
    // and 64 x 65,536 (the budget's floor exactly) read within the budget.
    test::writeFile(dir / "thin.bmp", fixture::Bmp{.width = 1, .height = 838860}.build());
    test::writeFile(dir / "narrow.bmp", fixture::Bmp{.width = 64, .height = 65536}.build());
    // A real PNG of a few hundred bytes: 1 x 450,000 grey pixels, one bit each.
    const Bytes png = fixture::pngFile({.width = 1, .height = 450000, .depth = 1, .colourType = 0},
                                       std::vector<Bytes>(450000, Bytes{0x80}));
    ASSERT_LT(png.size(), 1024u);
    test::writeFile(dir / "thin.png", png);
    const std::string limit =
        " pixels, more than a 54-byte file holds: at most 4194304 pixels (4096 a byte); --any-size converts it all "
        "the same\n";
    const std::string pngLimit = " pixels, more than a " + std::to_string(png.size()) +
                                 "-byte file holds: at most 4194304 pixels (4096 a byte); --any-size converts it "
                                 "all the same\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"thin.bmp", "thin.str"}, "thin.bmp: The STR file would be 640 x 838860" + limit},
        {{"narrow.bmp", "narrow.str"}, "narrow.bmp: The STR file would be 640 x 65536" + limit},
        {{"thin.png", "thin.str"}, "thin.png: The STR file would be 640 x 450000" + pngLimit},
        {{"--to", "str", "thin.bmp", "-"}, "thin.bmp: The STR file would be 640 x 838860" + limit},
        {{"--to", "str", "-o", "out", "narrow.bmp"}, "narrow.bmp: The STR file would be 640 x 65536" + limit},
    };
    fs::create_directory(dir / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result run = strconv(dir.path(), c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out.size(), 0u) << "nothing down standard output";
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"narrow.bmp", "out", "thin.bmp", "thin.png"}))
            << "nothing written";
        EXPECT_TRUE(test::listFolder(dir / "out").empty());
    }
    // An existing output is kept as it was, even with -f.
    test::writeFile(dir / "kept.str", fixture::strFile(2));
    EXPECT_EQ(strconv(dir.path(), {"-f", "thin.bmp", "kept.str"}).status, 1);
    EXPECT_TRUE(test::readFile(dir / "kept.str") == fixture::strFile(2));

    // Just past the floor, and lifted: 1 x 6,554 is 640 x 6,554 in an STR file.
    test::writeFile(dir / "past.bmp", fixture::Bmp{.width = 1, .height = 6554}.build());
    const Result refused = strconv(dir.path(), {"-q", "past.bmp", "past.str"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "past.bmp: The STR file would be 640 x 6554" + limit);
    EXPECT_FALSE(fs::exists(dir / "past.str"));
    const Result lifted = strconv(dir.path(), {"-q", "--any-size", "past.bmp", "past.str"});
    EXPECT_EQ(lifted.status, 0) << lifted.err;
    EXPECT_EQ(fs::file_size(dir / "past.str"), 1280u * 6554);
    // At the floor: written without it; and to BMP, which pads nothing.
    test::writeFile(dir / "floor.bmp", fixture::Bmp{.width = 1, .height = 6553}.build());
    EXPECT_EQ(strconv(dir.path(), {"-q", "floor.bmp", "floor.str"}).status, 0);
    EXPECT_EQ(strconv(dir.path(), {"-q", "narrow.bmp", "narrow-24.bmp"}).status, 0);
}

TEST(Strconv, FromGivesTheKindOfNamedFilesAndFolders)
{
    TempDir dir;
    const Bytes bmp = fixture::bmp24File(640, 2);
    const Bytes png = [&] {
        test::writeFile(dir / "p.bmp", bmp);
        EXPECT_EQ(strconv(dir.path(), {"p.bmp", "p.png"}).status, 0);
        return test::readFile(dir / "p.png");
    }();
    const Bytes wad = fixture::wadFile(0, 2);
    test::writeFile(dir / "bmp.str", bmp);
    test::writeFile(dir / "png.str", png);
    test::writeFile(dir / "wad.str", wad);
    test::writeFile(dir / "png.bmp", png);
    test::writeFile(dir / "level1.wad.orig", wad);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"bmp.str", "o.bmp"}, 1, "bmp.str: looks like a BMP file; give --from str to convert it as an STR\n"},
        {{"png.str", "o.bmp"}, 1, "png.str: looks like a PNG file; give --from str to convert it as an STR\n"},
        {{"wad.str", "o.bmp"}, 1, "wad.str: looks like a WAD file; give --from str to convert it as an STR\n"},
        {{"png.bmp", "o.str"}, 1, "png.bmp: looks like a PNG file; give --from bmp to convert it as a BMP\n"},
        {{"--info", "bmp.str"}, 1, "bmp.str: looks like a BMP file; give --from str to convert it as an STR\n"},
        {{"-q", "--from", "bmp", "bmp.str", "o.str"}, 0, ""},
        {{"-q", "--from", "str", "bmp.str", "o.bmp"}, 0, ""},
        {{"--from", "wad", "level1.wad.orig", "o.png"}, 0, ""},
        {{"--from", "png", "--to", "str", "-o", "out", "png.bmp"}, 0, ""},
    };
    for (const Case& c : cases) {
        const Result run = strconv(dir.path(), c.args);
        EXPECT_EQ(run.status, c.status) << joined(c.args);
        EXPECT_EQ(run.err, c.err) << joined(c.args);
        fs::remove(dir / "o.bmp"), fs::remove(dir / "o.str"), fs::remove(dir / "o.png");
    }
    // What --from reads is what the file is read as: the WAD's block.
    ASSERT_EQ(strconv(dir.path(), {"--from", "wad", "level1.wad.orig", "o.bmp"}).status, 0);
    writePicture(FileKind::bmp, dir / "window.bmp", readPicture(FileKind::wad, dir / "level1.wad.orig").picture);
    EXPECT_TRUE(test::readFile(dir / "o.bmp") == test::readFile(dir / "window.bmp"));

    // A folder after the README's workflow: foo.str beside the foo.bmp made
    // from it. Without --from both want pngs/foo.png; with it, one kind goes.
    TempDir work;
    fs::create_directories(work / "levels");
    test::writeFile(work / "levels/foo.str", fixture::strFile(2));
    test::writeFile(work / "levels/foo.bmp", bmp);
    const Result clash = strconv(work.path(), {"-q", "-rn", "--to", "png", "-o", "pngs/", "levels"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err,
              "levels/foo.str: Another input, levels/foo.bmp, has the same output, pngs/foo.png "
              "(give --from bmp or --from str to convert one kind only)\n");
    fs::remove_all(work / "pngs");
    const Result one = strconv(work.path(), {"-q", "-rn", "--from", "str", "--to", "png", "-o", "pngs/", "levels"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(test::listFolder(work / "pngs"), std::vector<std::string>{"foo.png"});
    ASSERT_EQ(strconv(work.path(), {"-q", "levels/foo.str", "str.png"}).status, 0);
    EXPECT_TRUE(test::readFile(work / "pngs/foo.png") == test::readFile(work / "str.png"));
}

// --into-wad takes the WAD file first; a target that is no WAD file is
// refused with the order shown, and swapped arguments are told as such.
TEST(Strconv, IntoWadSaysWhichArgumentIsWhich)
{
    TempDir dir;
    const Bytes wad = fixture::wadFile(2, 4);
    const Bytes picture = fixture::bmp24File(256, 4);
    const Bytes str = fixture::strFile(3);
    test::writeFile(dir / "t.wad", wad);
    test::writeFile(dir / "p.bmp", picture);
    test::writeFile(dir / "s.str", str);
    test::writeFile(dir / "junk.wad", Bytes(40, 0xEE));
    const std::string order = "; strconv --into-wad WAD PICTURE takes the WAD file first\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--into-wad", "p.bmp", "t.wad"},
         "p.bmp: not a WAD file, while t.wad is one: the arguments look swapped" + order},
        {{"--into-wad", "s.str", "p.bmp"}, "s.str: not a WAD file (it is an STR file)" + order},
        {{"--into-wad", "p.bmp", "s.str"}, "p.bmp: not a WAD file (it is a BMP file)" + order},
        {{"--into-wad", "junk.wad", "p.bmp"},
         "junk.wad: not a WAD file (its table does not walk to a pixel block inside it)" + order},
    };
    for (const Case& c : cases) {
        const Result run = strconv(dir.path(), c.args);
        EXPECT_EQ(run.status, 1) << joined(c.args);
        EXPECT_EQ(run.err, c.err) << joined(c.args);
        EXPECT_EQ(test::readFile(dir / "t.wad"), wad);
        EXPECT_EQ(test::readFile(dir / "p.bmp"), picture);
        EXPECT_EQ(test::readFile(dir / "s.str"), str);
        EXPECT_EQ(test::listFolder(dir.path()).size(), 4u) << "nothing left behind";
    }
    const Result right = strconv(dir.path(), {"--into-wad", "t.wad", "p.bmp"});
    EXPECT_EQ(right.status, 0) << right.err;
}

// --dither: the same bytes every time, nearer on average to a gradient than
// the nearest colour of each pixel, and nothing changed for a picture that
// came from an STR file.
TEST(Strconv, DitherIsDeterministicAndCloserOnAGradient)
{
    TempDir dir;
    // A slow gradient: 3 levels of 8 bits over the 640 columns, each row a
    // little brighter; every channel falls between two 15-bit levels.
    constexpr int kWidth = 640, kHeight = 40;
    Bytes bmp = fixture::Bmp{.width = kWidth, .height = -kHeight}.build();
    bmp.resize(54);
    std::vector<double> wanted;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto v = static_cast<std::uint8_t>(100 + (x * 8) / kWidth + y / 10);
            bmp.insert(bmp.end(), {v, static_cast<std::uint8_t>(v + 50), static_cast<std::uint8_t>(v + 100)});
            wanted.push_back(v);
        }
    test::writeFile(dir / "g.bmp", bmp);
    ASSERT_EQ(strconv(dir.path(), {"g.bmp", "plain.str"}).status, 0);
    ASSERT_EQ(strconv(dir.path(), {"--dither", "g.bmp", "d1.str"}).status, 0);
    ASSERT_EQ(strconv(dir.path(), {"--dither", "--to", "str", "-o", "again", "g.bmp"}).status, 0);
    EXPECT_EQ(test::readFile(dir / "d1.str"), test::readFile(dir / "again/g.str"));
    EXPECT_NE(test::readFile(dir / "d1.str"), test::readFile(dir / "plain.str"));

    // The mean of each 16 x 10 block against the gradient's: dithering keeps
    // the average, plain rounding moves it by up to half a level.
    const auto blockError = [&](const Bytes& str) {
        double total = 0;
        for (int by = 0; by < kHeight; by += 10)
            for (int bx = 0; bx < kWidth; bx += 16) {
                double got = 0, want = 0;
                for (int y = by; y < by + 10; ++y)
                    for (int x = bx; x < bx + 16; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
                        const unsigned blue = (str[2 * i] | (str[2 * i + 1] << 8)) & 31u;
                        got += (blue << 3) | (blue >> 2);
                        want += wanted[i];
                    }
                total += std::abs(got - want) / 160;
            }
        return total / ((kHeight / 10) * (kWidth / 16));
    };
    const double plain = blockError(test::readFile(dir / "plain.str"));
    const double dithered = blockError(test::readFile(dir / "d1.str"));
    EXPECT_LT(dithered, plain / 4) << "plain " << plain << ", dithered " << dithered;

    // An STR's colours are 15-bit levels already: nothing to spread.
    test::writeFile(dir / "s.str", fixture::strFile(3));
    ASSERT_EQ(strconv(dir.path(), {"-q", "s.str", "s.bmp"}).status, 0);
    ASSERT_EQ(strconv(dir.path(), {"--dither", "s.bmp", "back.str"}).status, 0);
    ASSERT_EQ(strconv(dir.path(), {"s.bmp", "plainback.str"}).status, 0);
    EXPECT_EQ(test::readFile(dir / "back.str"), test::readFile(dir / "plainback.str"));
}

// Texture pages: a WAD of 4 pages, the last one in part (938 rows), a table
// of two entries and bytes after its block, so that a byte moved shows.
Bytes pagedWad()
{
    return fixture::Wad{.entries = fixture::wadEntries(2),
                        .block = fixture::patternBytes(768 * 938, {.step = 131, .every = 509, .carry = 3, .seed = 7}),
                        .tail = fixture::patternBytes(33, {.seed = 1})}
        .build();
}
constexpr std::size_t kPagedBlockOffset = 12 + 16;

TEST(StrconvPages, PageUsageErrorsTouchNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--page", "x", "l.wad", "p.png"},
        {"--page", "3-1", "l.wad", "p.png"},
        {"--page", "-1", "l.wad", "p.png"},
        {"--page", "1", "a.str", "p.png"},
        {"--page", "1", "--to", "png", "l.wad"},
        {"--split-pages", "l.wad", "p.png"},
        {"--into-wad", "l.wad", "--page", "1-2", "p.png"},
        {"--into-wad", "l.wad", "--page", "1", "--pages", "pages"},
        {"--pages", "l.wad", "p.png"},
        {"--into-wad", "l.wad", "--pages"},
        {"--to", "png", "--split-pages", "--page", "1", "l.wad"},
    };
    TempDir dir;
    test::writeFile(dir / "a.str", fixture::strFile(1));
    test::writeFile(dir / "l.wad", pagedWad());
    for (const auto& args : cases) {
        const Result run = strconv(dir.path(), args);
        EXPECT_EQ(run.status, 2) << joined(args) << run.err;
        EXPECT_TRUE(run.err.starts_with("strconv: ")) << joined(args) << ": " << run.err;
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.str", "l.wad"})) << joined(args);
    }
}

// The pages of every input of a batch are pieces of one batch, done on its
// threads in any order; a page that fails ends its input, told once.
TEST(StrconvPages, SplitPagesOfABatchFailOnceAnInput)
{
    TempDir dir;
    test::writeFile(dir / "a.wad", pagedWad());
    test::writeFile(dir / "b.wad", pagedWad());
    test::writeFile(dir / "c.str", fixture::strFile(1));
    fs::create_directory(dir / "pages");
    // Every page of a.wad is there already: without -f each would fail.
    for (int page = 0; page < 4; ++page)
        test::writeFile(dir / "pages" / ("a-page-0" + std::to_string(page) + ".png"), Bytes{1});
    const Result run = strconv(
        dir.path(), {"-q", "-j", "3", "--to", "png", "--split-pages", "-o", "pages", "a.wad", "b.wad", "c.str"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    EXPECT_NE(run.err.find("a-page-0"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("c.str: not a WAD file"), std::string::npos) << run.err;
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(test::readFile(dir / "pages" / ("a-page-0" + std::to_string(page) + ".png")), Bytes{1});
        EXPECT_TRUE(fs::exists(dir / "pages" / ("b-page-0" + std::to_string(page) + ".png"))) << page;
    }
}

TEST(StrconvPages, PagesComeOutAsTheRowsOfTheirBlock)
{
    struct Case {
        const char* pages;
        int status;
        int rows;  // of the output; 0: none written
        const char* err;
    };
    const Case cases[] = {
        {"0", 0, 256, ""},
        {"2", 0, 256, ""},
        {"1-2", 0, 512, ""},
        {"3", 0, 170, "l.wad: page 3 holds 170 rows: the block ends inside it\n"},
        {"2-3", 0, 426, "l.wad: page 3 holds 170 rows: the block ends inside it\n"},
        {"4", 1, 0, "l.wad: there is no page 4: the block holds pages 0 to 3\n"},
        {"3-9", 1, 0, "l.wad: there is no page 9: the block holds pages 0 to 3\n"},
    };
    TempDir dir;
    const Bytes wad = pagedWad();
    test::writeFile(dir / "l.wad", wad);
    const Picture whole = readPicture(FileKind::wad, dir / "l.wad").picture;
    for (const Case& c : cases) {
        const Result run = strconv(dir.path(), {"-f", "--page", c.pages, "l.wad", "p.bmp"});
        EXPECT_EQ(run.status, c.status) << c.pages;
        EXPECT_EQ(run.err, c.err) << c.pages;
        if (c.rows == 0) {
            EXPECT_FALSE(fs::exists(dir / "p.bmp")) << c.pages;
            continue;
        }
        const Picture page = readPicture(FileKind::bmp, dir / "p.bmp").picture;
        ASSERT_EQ(page.width(), 256) << c.pages;
        ASSERT_EQ(page.height(), c.rows) << c.pages;
        const int first = 256 * std::stoi(c.pages);
        for (int y = 0; y < c.rows; ++y)
            ASSERT_TRUE(std::equal(page.row(y), page.row(y) + 768, whole.row(first + y))) << c.pages << " row " << y;
        fs::remove(dir / "p.bmp");
    }
    // The block of no rows has no page.
    test::writeFile(dir / "empty.wad", fixture::wadFile(0, 0));
    const Result none = strconv(dir.path(), {"--page", "0", "empty.wad", "p.bmp"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no page"), std::string::npos) << none.err;
}

TEST(StrconvPages, SplitThenPutBackLeavesTheWadByteForByte)
{
    TempDir dir;
    const Bytes wad = pagedWad();
    test::writeFile(dir / "level.wad", wad);
    const Result split = strconv(dir.path(), {"-q", "--to", "png", "--split-pages", "-o", "pages", "level.wad"});
    ASSERT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(tree(dir / "pages"), (std::vector<std::string>{"level-page-00.png", "level-page-01.png",
                                                             "level-page-02.png", "level-page-03.png"}));
    // Something else over page 1 meanwhile, then every page back from the folder.
    test::writeFile(dir / "page1.bmp", fixture::bmp24File(256, 256));
    ASSERT_EQ(strconv(dir.path(), {"--into-wad", "level.wad", "--page", "1", "page1.bmp"}).status, 0);
    ASSERT_NE(test::readFile(dir / "level.wad"), wad);
    const Result back = strconv(dir.path(), {"-v", "--into-wad", "level.wad", "--pages", "pages"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.err.find("level-page-03.png -> level.wad page 3"), std::string::npos) << back.err;
    EXPECT_EQ(test::readFile(dir / "level.wad"), wad);
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"level.wad", "page1.bmp", "pages"}));
}

TEST(StrconvPages, APagePutBackChangesItsBytesAndNothingElse)
{
    TempDir dir;
    const Bytes wad = pagedWad();
    test::writeFile(dir / "level.wad", wad);
    const Bytes page = fixture::bmp24File(256, 256);
    test::writeFile(dir / "page.bmp", page);
    const Result run = strconv(dir.path(), {"--into-wad", "level.wad", "--page", "2", "page.bmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes after = test::readFile(dir / "level.wad");
    ASSERT_EQ(after.size(), wad.size());
    const std::size_t first = kPagedBlockOffset + 256 * 768 * 2, end = first + 256 * 768;
    const Picture expected = readPicture(FileKind::bmp, dir / "page.bmp").picture;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < first || i >= end) {
            ASSERT_EQ(after[i], wad[i]) << "byte " << i;
            continue;
        }
        // The file's red, green, blue are the picture's blue, green, red.
        const std::size_t at = i - first, y = at / 768, x = at % 768 / 3, channel = at % 3;
        ASSERT_EQ(after[i], expected.row(static_cast<int>(y))[3 * x + 2 - channel]) << "byte " << i;
    }
}

TEST(StrconvPages, AWrongPictureOrAFailureLeavesTheWadAsItWas)
{
    TempDir dir;
    const Bytes wad = pagedWad();
    test::writeFile(dir / "level.wad", wad);
    test::writeFile(dir / "full.bmp", fixture::bmp24File(256, 256));
    test::writeFile(dir / "short.bmp", fixture::bmp24File(256, 170));
    fs::create_directory(dir / "pages");
    test::writeFile(dir / "pages" / "level-page-00.bmp", fixture::bmp24File(256, 256));
    test::writeFile(dir / "pages" / "level-page-03.bmp", fixture::bmp24File(256, 256));  // page 3 holds 170 rows
    test::writeFile(dir / "pages" / "notes.bmp", fixture::bmp24File(1, 1));              // no number: skipped
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"--into-wad", "level.wad", "--page", "3", "full.bmp"},
         "full.bmp: The picture is 256 x 256 pixels, but page 3 of level.wad holds 256 x 170\n"},
        {{"--into-wad", "level.wad", "--page", "0", "short.bmp"},
         "short.bmp: The picture is 256 x 170 pixels, but page 0 of level.wad holds 256 x 256\n"},
        {{"--into-wad", "level.wad", "--page", "4", "full.bmp"},
         "level.wad: there is no page 4: the block holds pages 0 to 3\n"},
        // Page 0 fits, page 3 does not: neither goes in.
        {{"--into-wad", "level.wad", "--pages", "pages"},
         "pages/level-page-03.bmp: The picture is 256 x 256 pixels, but page 3 of level.wad holds 256 x 170\n"},
        {{"--into-wad", "level.wad", "--pages", "full.bmp"},
         "full.bmp: its name carries no page number (name page files as --split-pages does: "
         "level-page-03.png)\n"},
        {{"--into-wad", "level.wad", "--pages", "pages/level-page-00.bmp", "pages/level-page-00.bmp"},
         "pages/level-page-00.bmp: page 0 comes from pages/level-page-00.bmp already\n"},
    };
    for (const Case& c : cases) {
        const Result run = strconv(dir.path(), c.args);
        EXPECT_EQ(run.status, 1) << joined(c.args);
        EXPECT_EQ(run.err, c.err) << joined(c.args);
        EXPECT_EQ(test::readFile(dir / "level.wad"), wad) << joined(c.args);
    }
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"full.bmp", "level.wad", "pages", "short.bmp"}));

    // Killed by a file-size limit part-way through the new file: the old one stays.
    const Result killed = strconv(dir.path(), {"--into-wad", "level.wad", "--page", "1", "full.bmp"}, [] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{300000, 300000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(killed.status, 128 + SIGXFSZ);
    EXPECT_EQ(test::readFile(dir / "level.wad"), wad);
}

// A link in a shared folder (sticky, writable by all, as /tmp) is written
// through only if it is the user's own or the folder owner's: one planted
// there by another user to point at the user's files is refused, as the
// kernel's protected_symlinks refuses an open through it. A link that
// points nowhere is a file there, which -f must ask to replace.
TEST(StrconvLinks, ALinkPlantedInASharedFolderIsNotWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of another user takes root";
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* what;
        bool linkOfOther, folderOfOther, dangling, force;
        int status;
        const char* err;
    };
    const char* planted =
        "shared/out.bmp: The file is a link that another user made in a shared folder; it is not "
        "written through\n";
    const std::vector<Case> cases = {
        {"planted", true, false, false, true, 1, planted},
        {"planted, pointing nowhere", true, false, true, true, 1, planted},
        {"the user's own", false, false, false, true, 0, ""},
        {"the folder owner's", true, true, false, true, 0, ""},
        {"the user's own, pointing nowhere, without -f", false, false, true, false, 1, nullptr},
        {"the user's own, pointing nowhere, with -f", false, false, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir / "home");
        const Bytes notes = {'n', 'o', 't', 'e', 's'};
        if (!c.dangling)
            test::writeFile(dir / "home/notes.bmp", notes);
        test::writeFile(dir / "pic.str", fixture::strFile(2));
        fs::create_directory(dir / "shared");
        ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
        if (c.folderOfOther) {
            ASSERT_EQ(::chown((dir / "shared").c_str(), kOtherUser, kOtherUser), 0);
        }
        fs::create_symlink(dir / "home/notes.bmp", dir / "shared/out.bmp");
        if (c.linkOfOther) {
            ASSERT_EQ(::lchown((dir / "shared/out.bmp").c_str(), kOtherUser, kOtherUser), 0);
        }
        std::vector<std::string> args = {"-q", "pic.str", "shared/out.bmp"};
        if (c.force)
            args.insert(args.begin(), "-f");
        const Result run = strconv(dir.path(), args);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        if (c.err) {
            EXPECT_EQ(run.err, c.err) << c.what;
        }
        const bool written = fs::exists(dir / "home/notes.bmp") && test::readFile(dir / "home/notes.bmp") != notes;
        EXPECT_EQ(written, c.status == 0) << c.what;
        if (c.status != 0 && !c.dangling) {
            EXPECT_EQ(test::readFile(dir / "home/notes.bmp"), notes) << c.what;
        }
        if (c.status != 0 && c.dangling) {
            EXPECT_FALSE(fs::exists(dir / "home/notes.bmp")) << c.what;
        }
        EXPECT_TRUE(fs::is_symlink(dir / "shared/out.bmp")) << c.what;
        EXPECT_EQ(test::listFolder(dir / "shared"), (std::vector<std::string>{"out.bmp"})) << c.what;
    }
}

// --info on a sparse STR file reads only where the file holds data: the
// words with bit 15 set are counted wherever they lie, the holes between
// them read as the zeros they are.
TEST(StrconvInfo, ASparseStrIsCountedWithoutReadingItsHoles)
{
    TempDir dir;
    const fs::path path = dir / "sparse.str";
    constexpr std::uint64_t kSize = 1280ull * 100000;  // 128 MB, nearly all hole
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(out);
        // Set words at the start, across a band's end, in a lone row and in the last word.
        const std::pair<std::uint64_t, int> words[] = {
            {0, 3}, {(1 << 20) - 2, 2}, {1280ull * 77777 + 640, 1}, {kSize - 2, 1}};
        int expected = 0;
        for (const auto& [at, count] : words) {
            std::fseek(out, static_cast<long>(at), SEEK_SET);
            for (int i = 0; i < count; ++i) {
                const unsigned char word[] = {0x00, 0x80};
                std::fwrite(word, 1, 2, out);
            }
            expected += count;
        }
        std::fclose(out);
        fs::resize_file(path, kSize);
        ASSERT_EQ(expected, 7);
    }
    const Result run = strconv(dir.path(), {"--info", "sparse.str"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "sparse.str\tstr\t640\t100000\t15-bit\t7\n");
}

// Writers of one WAD file take turns. A stand-in for another writer, in a
// process of its own: it takes the file's turn (and, asked to, replaces the
// file as a writer does, its rename included) and holds it until it is let
// go or killed.
class TurnHolder {
public:
    enum class Then { hold, replaceAndHold };

    TurnHolder(const fs::path& wad, Then then)
    {
        int ready[2], release[2];
        // Not inherited by the programs the test starts, which would keep the
        // holder from seeing its pipe close.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            {
                const WriteTurn turn(wad);
                if (then == Then::replaceAndHold) {
                    const Bytes old = test::readFile(wad);
                    ReplacingFile replacing(wad);
                    replacing.writeAt(0, old.data(), old.size());
                    replacing.commit();
                }
                char byte = 'h';
                if (::write(ready[1], &byte, 1) != 1)
                    ::_exit(1);
                ::read(release[0], &byte, 1);  // until let go: the pipe's end closes
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1)
            throw std::runtime_error("the holder did not take the turn");
        ::close(ready[0]);
    }
    ~TurnHolder() { letGo(); }

    void letGo()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        letGo();
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// A page of one byte value, top-down, as a 24-bit BMP file.
Bytes solidPage(std::uint8_t value, int rows = 256)
{
    return fixture::Bmp{.width = 256, .height = -rows, .pixels = Bytes(768 * static_cast<std::size_t>(rows), value)}
        .build();
}

bool pageHolds(const Bytes& wad, int page, std::uint8_t value)
{
    const auto first = wad.begin() + static_cast<std::ptrdiff_t>(kPagedBlockOffset + 768 * 256 * page);
    return std::all_of(first, first + 768 * 256, [&](std::uint8_t b) { return b == value; });
}

std::function<void()> withTurnWait(const char* ms)
{
    return [ms] { ::setenv("STRVIEW_WRITE_TURN_WAIT_MS", ms, 1); };
}

TEST(StrconvWriteTurns, WritersOfOneWadAtOnceLoseNoPage)
{
    // Three writers of three pages started together, many times: each page
    // is there at the end, whoever came first.
    for (int round = 0; round < 6; ++round) {
        TempDir dir;
        test::writeFile(dir / "level.wad", pagedWad());
        std::vector<TempDir> logs(3);
        std::vector<pid_t> writers;
        for (int page = 0; page < 3; ++page) {
            const std::string name = "page" + std::to_string(page) + ".bmp";
            test::writeFile(dir / name, solidPage(static_cast<std::uint8_t>(0x40 + page)));
        }
        for (int page = 0; page < 3; ++page)
            writers.push_back(startStrconv(
                dir.path(), logs[static_cast<std::size_t>(page)].path(),
                {"--into-wad", "level.wad", "--page", std::to_string(page), "page" + std::to_string(page) + ".bmp"}));
        for (std::size_t i = 0; i < writers.size(); ++i) {
            int status = 0;
            ::waitpid(writers[i], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text(logs[i] / "err");
        }
        const Bytes after = test::readFile(dir / "level.wad");
        for (int page = 0; page < 3; ++page)
            EXPECT_TRUE(pageHolds(after, page, static_cast<std::uint8_t>(0x40 + page)))
                << "round " << round << ": page " << page << " lost";
        EXPECT_EQ(test::listFolder(dir.path()),
                  (std::vector<std::string>{"level.wad", "page0.bmp", "page1.bmp", "page2.bmp"}));
    }
}

TEST(StrconvWriteTurns, ASecondWriterWaitsForTheTurnOrIsRefusedByName)
{
    struct Case {
        const char* what;
        TurnHolder::Then then;
        enum { keep, letGoSoon, kill } holder;
        const char* waitMs;
        int status;
    };
    const std::vector<Case> cases = {
        {"held past the wait", TurnHolder::Then::hold, Case::keep, "300", 1},
        // The turn covers the new file the holder's rename put in place.
        {"held after the holder's rename", TurnHolder::Then::replaceAndHold, Case::keep, "300", 1},
        {"let go while waited on", TurnHolder::Then::hold, Case::letGoSoon, "20000", 0},
        // The system lets go of a killed holder's lock: nothing stale stays.
        {"holder killed", TurnHolder::Then::hold, Case::kill, "300", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::writeFile(dir / "level.wad", pagedWad());
        test::writeFile(dir / "page.bmp", solidPage(0x77));
        TurnHolder holder(dir / "level.wad", c.then);
        if (c.holder == Case::kill)
            holder.kill();
        std::thread letGo;
        if (c.holder == Case::letGoSoon)
            letGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                holder.letGo();
            });
        const Bytes before = test::readFile(dir / "level.wad");
        const Result run =
            strconv(dir.path(), {"--into-wad", "level.wad", "--page", "1", "page.bmp"}, withTurnWait(c.waitMs));
        if (letGo.joinable())
            letGo.join();
        holder.letGo();
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        const Bytes after = test::readFile(dir / "level.wad");
        if (c.status == 0) {
            EXPECT_TRUE(pageHolds(after, 1, 0x77)) << c.what;
        } else {
            EXPECT_EQ(run.err, "level.wad is being written by another program\n") << c.what;
            EXPECT_EQ(after, before) << c.what;
        }
        // No temporary file, no lock file stays.
        EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"level.wad", "page.bmp"})) << c.what;
    }
}

}  // namespace
}  // namespace strview
