// SPDX-License-Identifier: MIT
// The GIMP plug-in as GIMP runs it: gimp-console in batch mode, with a
// scratch profile that knows only the built plug-in and the two of GIMP's own
// it needs (Script-Fu, which runs the commands, and its BMP files), opens
// and exports files made in a scratch folder. What it opens is compared with
// the program's own readers, what it exports with strconv's outputs.
//
// GIMP starts once for every case: each case is one batch command, told
// apart in GIMP's output by the message it starts with.
#include "picture_files.h"
#include "test_support.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "formats/texture_pages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace strview {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using test::readFile;
using test::writeFile;

// Runs a program with `environment` added to this process's, its standard
// output and error both into `log`; its exit status, or 128 + the signal that
// ended it.
int runProgram(const std::vector<std::string>& command,
               const std::vector<std::pair<std::string, std::string>>& environment, const fs::path& log)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            ::_exit(126);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string text(const fs::path& path)
{
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A Scheme string of a path (the scratch paths hold no quote, but who knows).
std::string quoted(const fs::path& path)
{
    std::string out = "\"";
    for (const char c : path.string()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A WAD of three texture pages, the last one of 100 rows, with a table of two
// entries before its block and bytes after it: pages open as layers and go
// back from them.
const fixture::Wad kPagesWad{.entries = fixture::wadEntries(2),
                             .blockSize = 612 * 768,
                             .block = fixture::patternBytes(612 * 768, {.seed = 32}),
                             .tail = fixture::patternBytes(40)};

// The files every case works on, made before GIMP starts.
struct Files {
    fs::path dir;
    fs::path operator/(const std::string& name) const { return dir / name; }
};

constexpr std::uint32_t kBigWadRows = 100000;

// 62 bytes of BMP claiming 18918 x 18918 pixels, which strconv refuses as far
// larger than its file.
const Bytes kSquareBomb = fixture::Bmp{.width = 18918,
                                       .height = 18918,
                                       .bitsPerPixel = 8,
                                       .coloursUsed = 2,
                                       .palette = fixture::colourTable({{40, 80, 160}, {0, 0, 0}})}
                              .build();

// Sends SIGTERM to the GIMP plug-in (the process of its program) the moment
// it writes a temporary file in `folder`: named, one whose name starts with
// `prefix`, or unnamed, held open there and at least `atLeast` bytes long
// (no name tells whose it is; its size does). Watches until `done`; whether
// it sent the signal.
bool killPlugInWhenItWrites(const fs::path& folder, const std::string& prefix, std::uintmax_t atLeast,
                            const std::atomic<bool>& done)
{
    const fs::path program = fs::canonical(STRVIEW_GIMP_PLUGIN);
    const auto named = [&] {
        for (const auto& name : test::listFolder(folder))
            if (name.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    bool sent = false;
    while (!sent && !done) {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code ignored;
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos ||
                fs::read_symlink(entry.path() / "exe", ignored) != program)
                continue;
            if (named() || test::unnamedFilesOpen(std::stoi(pid), folder, atLeast) > 0)
                sent = ::kill(std::stoi(pid), SIGTERM) == 0;
        }
        if (!sent)
            ::usleep(2000);
    }
    return sent;
}

struct GimpRun {
    test::TempDir scratch;
    Files files{scratch.path()};
    int status = -1;
    std::string log;
    // Each case's part of the log: its messages and how its command ended.
    std::map<std::string, std::string> cases;
    // Files as they were before GIMP ran, for the cases that must not change them.
    std::map<std::string, Bytes> before;
    // Whether the plug-in was sent SIGTERM while it exported into big.wad.
    bool killedMidExport = false;

    GimpRun()
    {
        makeFiles();
        runStrconv();
        runGimp();
    }

    void keep(const std::string& name, const Bytes& bytes)
    {
        writeFile(files / name, bytes);
        before[name] = bytes;
    }

    void makeFiles()
    {
        fs::create_directory(files / "in");
        // Opened in GIMP. The STR file's extension is in capitals: GIMP knows
        // it by its extension in any case.
        keep("in/Level.STR", fixture::strFile(5, 300));
        keep("in/level.wad", fixture::wadFile(3, 4, 100, 50));
        // Opened in GIMP through its own BMP loader, then exported.
        keep("in/wide.bmp", fixture::bmp24File(700, 3));
        keep("in/narrow.bmp", fixture::bmp24File(301, 4));
        keep("in/fits.bmp", fixture::bmp24File(256, 5));
        // WAD files to export into: one for GIMP, one for strconv.
        keep("into.wad", fixture::wadFile(2, 5, 10, 20));
        keep("into-strconv.wad", fixture::wadFile(2, 5, 10, 20));
        keep("overwrite.wad", fixture::wadFile(1, 3, 0, 7));
        keep("thin.wad", fixture::wadFile(2, 5, 10, 20));
        keep("tall.wad", fixture::wadFile(2, 5, 10, 20));
        // Opened with a layer per page, then exported back: unchanged, with
        // one page filled, with one page's layer a row too high, with one
        // moved off its place.
        keep("in/pages.wad", kPagesWad.build());
        for (const char* name : {"pages.wad", "pages-edit.wad", "pages-high.wad", "pages-moved.wad"})
            keep(name, kPagesWad.build());
        // Files that lie about themselves.
        keep("in/entries.wad", fixture::Wad{.entryCount = 0x0FFFFFFF, .block = fixture::patternBytes(768)}.build());
        keep("in/block.wad", fixture::Wad{.blockSize = 0xFFFFFF00, .block = fixture::patternBytes(768)}.build());
        keep("in/short.wad", Bytes{1, 2, 3, 4, 5});
        keep("in/rowless.str", fixture::patternBytes(1279));
        // The shapes strconv refuses for being far larger than their files,
        // named as GIMP's kinds: 62 bytes claiming 18918 x 18918 pixels.
        keep("in/bomb.str", kSquareBomb);
        keep("in/bomb.wad", kSquareBomb);
        // A WAD of 77 MB to export into, whose export is ended by SIGTERM.
        Bytes big = fixture::Wad{.blockSize = kBigWadRows * 768u}.build();
        big.resize(big.size() + kBigWadRows * 768u, 0x5A);
        keep("big.wad", big);
    }

    void strconv(const std::vector<std::string>& args)
    {
        std::vector<std::string> command{STRCONV_PATH};
        command.insert(command.end(), args.begin(), args.end());
        const fs::path strconvLog = files / "strconv.log";
        ASSERT_EQ(runProgram(command, {}, strconvLog), 0) << text(strconvLog);
    }

    // What the plug-in's exports must equal.
    void runStrconv()
    {
        fs::create_directory(files / "strconv");
        strconv({(files / "in/wide.bmp").string(), (files / "strconv/wide.str").string()});
        strconv({(files / "in/narrow.bmp").string(), (files / "strconv/narrow.str").string()});
        strconv({(files / "in/Level.STR").string(), (files / "strconv/level.bmp").string()});
        strconv({(files / "strconv/level.bmp").string(), (files / "strconv/level.str").string()});
        strconv({"--into-wad", (files / "into-strconv.wad").string(), (files / "in/fits.bmp").string()});
    }

    // The Script-Fu of each case, which starts by naming it.
    std::vector<std::pair<std::string, std::string>> caseCommands() const
    {
        const auto open = [&](const std::string& name) {
            const std::string path = quoted(files / name);
            return "(car (gimp-file-load RUN-NONINTERACTIVE " + path + " " + path + "))";
        };
        const auto save = [&](const std::string& name) {
            const std::string path = quoted(files / name);
            return "(gimp-file-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image)) " + path +
                   " " + path + ")";
        };
        // A WAD opened with a layer per page, `edit` done to it (`image` is
        // at hand), and exported back into the file it came from.
        const auto pagesBack = [&](const std::string& name, const std::string& edit) {
            const std::string path = quoted(files / name);
            return "(let* ((image (car (file-wad-pages-load RUN-NONINTERACTIVE " + path + " " + path + ")))) " + edit +
                   " " + save(name) + ")";
        };
        const auto openAndSave = [&](const std::string& in, const std::string& out) {
            return "(let* ((image " + open(in) + ")) " + save(out) + ")";
        };
        // A white image made in GIMP itself: every plug-in GIMP runs costs
        // it a second or two of starting up, a picture it makes costs nothing.
        const auto makeAndSave = [&](int width, int height, const std::string& out) {
            const std::string size = std::to_string(width) + " " + std::to_string(height);
            return "(let* ((image (car (gimp-image-new " + size + " RGB))) (layer (car (gimp-layer-new image " + size +
                   " RGB-IMAGE \"white\" 100 LAYER-MODE-NORMAL)))) (gimp-image-insert-layer image layer 0 0) "
                   "(gimp-drawable-fill layer FILL-WHITE) " +
                   save(out) + ")";
        };
        return {
            // Hostile files first: GIMP must still do everything after them.
            {"entries", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/entries.wad") + " \"e\")"},
            {"block", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/block.wad") + " \"b\")"},
            {"short", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/short.wad") + " \"s\")"},
            {"rowless", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/rowless.str") + " \"r\")"},
            {"bomb-str", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/bomb.str") + " \"b\")"},
            {"bomb-wad", "(gimp-file-load RUN-NONINTERACTIVE " + quoted(files / "in/bomb.wad") + " \"b\")"},
            // Opened, then saved with GIMP's own BMP export for the comparison.
            {"open-str", openAndSave("in/Level.STR", "gimp/level-str.bmp")},
            {"open-wad", openAndSave("in/level.wad", "gimp/level-wad.bmp")},
            // Exported as STR files.
            {"wide", openAndSave("in/wide.bmp", "gimp/wide.str")},
            {"narrow", openAndSave("in/narrow.bmp", "gimp/narrow.str")},
            {"str-again", openAndSave("in/Level.STR", "gimp/level.str")},
            // Layers and transparency: the image as it looks, flattened on a copy.
            {"layers", "(let* ((image " + open("in/narrow.bmp") +
                           ") (top (car (gimp-layer-new image 301 4 RGBA-IMAGE "
                           "\"top\" 100 LAYER-MODE-NORMAL)))) (gimp-image-insert-layer image top 0 0) "
                           "(gimp-drawable-fill top FILL-TRANSPARENT) " +
                           save("gimp/layers.str") +
                           " (gimp-message (string-append \"layers \" (number->string (car (gimp-image-get-layers "
                           "image))))))"},
            // Exported into WAD files.
            {"into", openAndSave("in/fits.bmp", "into.wad")},
            {"overwrite", "(let* ((image " + open("overwrite.wad") +
                              ")) (gimp-drawable-set-pixel "
                              "(car (gimp-image-get-active-drawable image)) 1 0 3 #(10 20 30)) " +
                              save("overwrite.wad") + ")"},
            {"thin", makeAndSave(255, 5, "thin.wad")},
            {"tall", makeAndSave(256, 6, "tall.wad")},
            {"missing", makeAndSave(256, 5, "missing.wad")},
            // Ended by SIGTERM while it writes (killPlugInWhenItWrites).
            {"killed", makeAndSave(256, static_cast<int>(kBigWadRows), "big.wad")},
            // Texture pages as layers: each told and saved with GIMP's own BMP
            // export (which takes the one layer it is given), then all back.
            {"pages", pagesBack("pages.wad",
                                "(gimp-message (string-append \"image \" (number->string (car (gimp-image-width "
                                "image))) \"x\" (number->string (car (gimp-image-height image))))) "
                                "(for-each (lambda (layer) (let* ((name (car (gimp-item-get-name layer))) (at "
                                "(gimp-drawable-offsets layer))) (gimp-message (string-append \"layer \" name \" "
                                "\" (number->string (car (gimp-drawable-width layer))) \"x\" (number->string (car "
                                "(gimp-drawable-height layer))) \" at \" (number->string (car at)) \",\" "
                                "(number->string (cadr at)))) (file-bmp-save RUN-NONINTERACTIVE image layer "
                                "(string-append " +
                                    quoted(files / "gimp") +
                                    " \"/\" name \".bmp\") \"p\"))) "
                                    "(vector->list (cadr (gimp-image-get-layers image))))")},
            {"pages-edit", pagesBack("pages-edit.wad",
                                     "(gimp-drawable-fill (car (gimp-image-get-layer-by-name "
                                     "image \"page 01\")) FILL-WHITE)")},
            {"pages-high", pagesBack("pages-high.wad",
                                     "(gimp-layer-resize (car (gimp-image-get-layer-by-name "
                                     "image \"page 02\")) 256 101 0 0)")},
            {"pages-moved", pagesBack("pages-moved.wad",
                                      "(gimp-layer-set-offsets (car (gimp-image-get-layer-by-name "
                                      "image \"page 01\")) 0 300)")},
        };
    }

    void runGimp()
    {
        // A profile of GIMP's own, in the scratch folder, whose plug-ins are
        // only those the cases need: nothing of the user's is read or written.
        const fs::path home = files / "home";
        const fs::path plugIns = home / "plug-ins";
        fs::create_directories(plugIns);
        fs::create_directory(files / "gimp");
        fs::create_directory_symlink(fs::path(STRVIEW_GIMP_PLUGIN).parent_path(), plugIns / "file-strview");
        for (const char* own : {"script-fu", "file-bmp"})
            fs::create_directory_symlink(fs::path(GIMP_SYSTEM_PLUG_INS) / own, plugIns / own);
        // Script-Fu reads every script in its folders each time it runs a
        // command: it gets only the three that make its language.
        const fs::path scripts = home / "scripts";
        fs::create_directory(scripts);
        for (const char* init : {"script-fu.init", "script-fu-compat.init", "plug-in-compat.init"})
            fs::create_symlink(fs::path(GIMP_SYSTEM_SCRIPTS) / init, scripts / init);
        const fs::path profile = home / "profile";
        fs::create_directory(profile);
        writeFile(profile / "gimprc", [&] {
            const std::string rc = "(plug-in-path " + quoted(plugIns) + ")\n(script-fu-path " + quoted(scripts) + ")\n";
            return Bytes(rc.begin(), rc.end());
        }());

        std::vector<std::string> command{
            GIMP_CONSOLE, "-i", "-d", "-f", "--batch-interpreter", "plug-in-script-fu-eval"};
        for (const auto& [name, scheme] : caseCommands()) {
            command.push_back("-b");
            command.push_back("(begin (gimp-message \"case " + name + "\") " + scheme + ")");
        }
        command.push_back("-b");
        command.push_back("(gimp-message \"case end\")");
        command.push_back("-b");
        command.push_back("(gimp-quit 0)");

        const fs::path gimpLog = files / "gimp.log";
        std::atomic<bool> gimpDone{false};
        std::thread watcher([&] {
            // big.wad's new file holds its old tail, copied first: as long as
            // no other export's, before a row is written.
            killedMidExport = killPlugInWhenItWrites(files.dir, ".big.wad.", kBigWadRows * 768u, gimpDone);
        });
        status = runProgram(command,
                            {{"HOME", home.string()},
                             {"XDG_CONFIG_HOME", (home / "config").string()},
                             // GEGL's and babl's caches (babl's list of the fastest
                             // conversions takes seconds to make) last from one
                             // run to the next, in the build folder.
                             {"XDG_CACHE_HOME", STRVIEW_GIMP_TEST_CACHE},
                             {"XDG_DATA_HOME", (home / "data").string()},
                             {"GIMP2_DIRECTORY", profile.string()},
                             // GLib and GIMP keep some memory to the end on purpose.
                             {"ASAN_OPTIONS", "detect_leaks=0"}},
                            gimpLog);
        gimpDone = true;
        watcher.join();
        log = text(gimpLog);

        // Each case's part runs from its name to the next case's.
        const std::string tag = "script-fu-Warning: case ";
        for (std::size_t at = log.find(tag); at != std::string::npos;) {
            const std::size_t nameEnd = std::min(log.find('\n', at), log.size());
            const std::string name = log.substr(at + tag.size(), nameEnd - at - tag.size());
            const std::size_t next = log.find(tag, nameEnd);
            cases[name] = log.substr(nameEnd, next == std::string::npos ? std::string::npos : next - nameEnd);
            at = next;
        }
    }

    const std::string& outcome(const std::string& name) { return cases[name]; }
    bool succeeded(const std::string& name) { return outcome(name).find("executed successfully") != std::string::npos; }
    bool failed(const std::string& name) { return outcome(name).find("execution error") != std::string::npos; }
};

GimpRun& gimp()
{
    static GimpRun run;
    return run;
}

// The picture of a file as the program reads it, in the 24-bit form.
Picture asRead(FileKind kind, const fs::path& path)
{
    const Picture picture = readPicture(kind, path).picture;
    Picture colours = Picture::blank(PixelForm::bgr24(), picture.width(), picture.height());
    test::drawOnto(colours, picture);
    return colours;
}

// `part` as the rows of `whole` from `top` on.
void expectRowsOf(const Picture& part, const Picture& whole, int top)
{
    ASSERT_EQ(part.width(), whole.width());
    ASSERT_LE(top + part.height(), whole.height());
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, top + y)) << "at " << x << ", " << top + y;
}

void expectSamePictures(const Picture& a, const Picture& b)
{
    ASSERT_EQ(a.height(), b.height());
    expectRowsOf(a, b, 0);
}

TEST(GimpPlugin, GimpRunsEveryCaseAndQuits)
{
    GimpRun& run = gimp();
    EXPECT_EQ(run.status, 0) << run.log;
    // The last command ran after every hostile file and failed export.
    EXPECT_TRUE(run.cases.count("end")) << run.log;
    // No plug-in crashed, but the one ended on purpose.
    std::string log = run.log;
    if (const std::string& killed = run.outcome("killed"); !killed.empty())
        log.erase(log.find(killed), killed.size());
    EXPECT_EQ(log.find("crashed"), std::string::npos) << run.log;
}

TEST(GimpPlugin, OpensStrAndWadFilesAsTheProgramReadsThem)
{
    GimpRun& run = gimp();
    const std::pair<const char*, FileKind> files[] = {{"open-str", FileKind::str}, {"open-wad", FileKind::wad}};
    for (const auto& [name, kind] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(run.succeeded(name)) << run.outcome(name);
    }
    expectSamePictures(asRead(FileKind::bmp, run.files / "gimp/level-str.bmp"),
                       asRead(FileKind::str, run.files / "in/Level.STR"));
    expectSamePictures(asRead(FileKind::bmp, run.files / "gimp/level-wad.bmp"),
                       asRead(FileKind::wad, run.files / "in/level.wad"));
}

TEST(GimpPlugin, ExportsStrFilesAsStrconvWritesThem)
{
    GimpRun& run = gimp();
    struct Case {
        const char* name;
        const char* exported;
        const char* strconv;
        const char* note;  // what GIMP is told of the width, if anything
    };
    // Worded as strconv words it.
    const char* cut = "warning: the picture is 700 pixels wide; its columns from 640 on are cut off";
    const char* padded = "warning: the picture is 301 pixels wide; it is padded with white to 640";
    const Case cases[] = {
        {"wide", "gimp/wide.str", "strconv/wide.str", cut},
        {"narrow", "gimp/narrow.str", "strconv/narrow.str", padded},
        {"layers", "gimp/layers.str", "strconv/narrow.str", padded},
        {"str-again", "gimp/level.str", "strconv/level.str", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.succeeded(c.name)) << run.outcome(c.name);
        EXPECT_EQ(readFile(run.files / c.exported), readFile(run.files / c.strconv));
        if (c.note)
            EXPECT_NE(run.outcome(c.name).find(std::string(c.exported) + ": " + c.note), std::string::npos)
                << run.outcome(c.name);
        else
            EXPECT_EQ(run.outcome(c.name).find("pixels wide"), std::string::npos) << run.outcome(c.name);
    }
    // The image itself keeps its layers: only a copy was flattened.
    EXPECT_NE(run.outcome("layers").find("layers 2"), std::string::npos) << run.outcome("layers");
}

TEST(GimpPlugin, ExportsIntoAWadAsStrconvDoes)
{
    GimpRun& run = gimp();
    ASSERT_TRUE(run.succeeded("into")) << run.outcome("into");
    const Bytes exported = readFile(run.files / "into.wad");
    EXPECT_EQ(exported, readFile(run.files / "into-strconv.wad"));
    EXPECT_NE(exported, run.before["into.wad"]);
}

TEST(GimpPlugin, OverwritesTheWadItOpenedChangingOnlyTheEditedPixel)
{
    GimpRun& run = gimp();
    ASSERT_TRUE(run.succeeded("overwrite")) << run.outcome("overwrite");
    Bytes expected = run.before["overwrite.wad"];
    // One entry: the block starts at 20; pixel (1, 0) three bytes on, red first.
    const std::size_t at = 20 + 3;
    expected[at] = 10, expected[at + 1] = 20, expected[at + 2] = 30;
    EXPECT_EQ(readFile(run.files / "overwrite.wad"), expected);
}

TEST(GimpPlugin, RefusesToExportIntoAWadThatDoesNotExist)
{
    GimpRun& run = gimp();
    EXPECT_TRUE(run.failed("missing")) << run.outcome("missing");
    EXPECT_NE(run.outcome("missing").find("missing.wad: There is no such WAD file"), std::string::npos)
        << run.outcome("missing");
    EXPECT_FALSE(fs::exists(run.files / "missing.wad"));
}

TEST(GimpPlugin, OpensAWadWithALayerPerPageAndPutsThemBackAsTheyWere)
{
    GimpRun& run = gimp();
    ASSERT_TRUE(run.succeeded("pages")) << run.outcome("pages");
    // The layers, top of the stack first, as GIMP tells them.
    std::string told;
    for (std::size_t at = 0; (at = run.outcome("pages").find("script-fu-Warning: ", at)) != std::string::npos;) {
        at += std::strlen("script-fu-Warning: ");
        told += run.outcome("pages").substr(at, run.outcome("pages").find('\n', at) - at) + "\n";
    }
    EXPECT_EQ(told,
              "image 256x612\n"
              "layer page 00 256x256 at 0,0\n"
              "layer page 01 256x256 at 0,256\n"
              "layer page 02 256x100 at 0,512\n");
    const Picture whole = asRead(FileKind::wad, run.files / "in/pages.wad");
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::string layer = "gimp/page 0" + std::to_string(page) + ".bmp";
        const Picture pixels = asRead(FileKind::bmp, run.files / layer);
        EXPECT_EQ(pixels.height(), rowsOfPage(page, whole.height()));
        expectRowsOf(pixels, whole, firstRowOfPage(page));
    }
    // Every layer went back over its page, unchanged: not a byte moved.
    EXPECT_EQ(readFile(run.files / "pages.wad"), run.before["pages.wad"]);
}

TEST(GimpPlugin, WritesAnEditedPageLayerOverItsPageAndNothingElse)
{
    GimpRun& run = gimp();
    ASSERT_TRUE(run.succeeded("pages-edit")) << run.outcome("pages-edit");
    // Page 1 is block rows 256 to 511, filled white; the table, pages 0 and 2
    // and the bytes after the block are as they were.
    Bytes expected = run.before["pages-edit.wad"];
    const std::size_t page = kPagesWad.header().size() + 256 * 768;
    std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(page), 256 * 768, std::uint8_t{0xFF});
    EXPECT_EQ(readFile(run.files / "pages-edit.wad"), expected);
}

// An export that doesn't fit the WAD, whole or a layer a page, is refused
// naming the file and the sizes, and leaves the WAD as it was.
TEST(GimpPlugin, RefusesExportsThatDoNotFitTheWadAndLeavesItAsItWas)
{
    GimpRun& run = gimp();
    const std::pair<const char*, const char*> cases[] = {
        {"thin", "thin.wad: The picture is 255 x 5"},
        {"tall", "tall.wad: The picture is 256 x 6"},
        {"pages-high", "pages-high.wad: The picture is 256 x 101 pixels, but page 2 of pages-high.wad holds 256 x 100"},
        {"pages-moved", "pages-moved.wad: The layer \"page 01\" lies at 0, 300, but page 1 lies at 0, 256"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(run.failed(name)) << run.outcome(name);
        EXPECT_NE(run.outcome(name).find(message), std::string::npos) << run.outcome(name);
        const std::string wad = std::string(name) + ".wad";
        EXPECT_EQ(readFile(run.files / wad), run.before[wad]);
    }
}

// What the program says of a file it refuses to read, as strconv says it.
std::string readerRefusal(FileKind kind, const fs::path& path)
{
    try {
        readPicture(kind, path);
    } catch (const Error& e) {
        return e.on(path).describe();
    }
    return "(read)";
}

TEST(GimpPlugin, RefusesHostileFilesNamingTheFileAndTheReason)
{
    GimpRun& run = gimp();
    const auto in = [&](const char* name) { return run.files / "in" / name; };
    const std::pair<const char*, std::string> cases[] = {
        {"entries", readerRefusal(FileKind::wad, in("entries.wad"))},
        {"block", readerRefusal(FileKind::wad, in("block.wad"))},
        {"short", readerRefusal(FileKind::wad, in("short.wad"))},
        // The program opens it as a picture of no rows; GIMP has no such image.
        {"rowless", in("rowless.str").string() + ": The file holds no whole row of pixels"},
        {"bomb-str", in("bomb.str").string() + ": The file holds no whole row of pixels"},
        {"bomb-wad", readerRefusal(FileKind::wad, in("bomb.wad"))},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(message, "(read)");
        EXPECT_TRUE(run.failed(name)) << run.outcome(name);
        EXPECT_NE(run.outcome(name).find(message), std::string::npos) << message << "\n" << run.outcome(name);
    }
}

// Ended by SIGTERM while it exports into a WAD, the plug-in removes the
// temporary file it was writing, and the WAD stays as it was.
TEST(GimpPlugin, ASignalMidExportLeavesTheWadAsItWasAndNoTemporaryFile)
{
    GimpRun& run = gimp();
    ASSERT_TRUE(run.killedMidExport) << run.outcome("killed");
    EXPECT_FALSE(run.succeeded("killed")) << run.outcome("killed");
    EXPECT_TRUE(readFile(run.files / "big.wad") == run.before["big.wad"]);
    for (const auto& entry : fs::directory_iterator(run.files.dir))
        EXPECT_EQ(entry.path().filename().string().find(".big.wad."), std::string::npos) << entry.path();
}

TEST(GimpPlugin, LeavesNoTemporaryFileBehind)
{
    GimpRun& run = gimp();
    for (const auto& entry : fs::recursive_directory_iterator(run.files.dir))
        EXPECT_EQ(entry.path().filename().string().find("strview-partial"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace strview
