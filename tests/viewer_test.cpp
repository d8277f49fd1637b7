// SPDX-License-Identifier: MIT
// The window's rules without a window: the texts it shows, the dialogs'
// folders, zoom and its anchor, the view's places, the command line and the
// session's open and save rules, on files built byte by byte.

#include "picture_files.h"
#include "test_support.h"
#include "core/errors.h"
#include "viewer/command_line.h"
#include "viewer/commands.h"
#include "viewer/dialog_folders.h"
#include "viewer/first_start.h"
#include "viewer/follow_settling.h"
#include "viewer/geometry.h"
#include "viewer/inspector_text.h"
#include "viewer/messages.h"
#include "viewer/scroll_keys.h"
#include "viewer/save_checks.h"
#include "viewer/session.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"
#include "viewer/zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <chrono>
#include <cstring>
#include <sstream>

namespace strview {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The process's current folder, put back after a test that moves it.
class CurrentFolderKept {
public:
    CurrentFolderKept()
        : folder_(fs::current_path())
    {
    }
    ~CurrentFolderKept() { fs::current_path(folder_); }

private:
    fs::path folder_;
};

// The dialogs' folder rule starts in a scratch folder holding the folders
// a to d, made the process's current folder for the test's length.
class FourFolders {
public:
    FourFolders()
    {
        for (const char* folder : {"a", "b", "c", "d"})
            fs::create_directory(dir / folder);
        fs::current_path(dir.path());
    }

    CurrentFolderKept kept;  // made first, so the folder it keeps is the test's own
    TempDir dir;
};

const Command& command(CommandId id)
{
    for (const auto menu : {fileMenuCommands(), editMenuCommands(), viewMenuCommands()})
        for (const Command& c : menu)
            if (c.id == id)
                return c;
    throw std::logic_error("no such command");
}

TEST(ViewerTexts, TitleAndFullStopRules)
{
    const std::pair<const char*, const char*> titles[] = {
        {"/usr/bin/strview", "strview"},
        {"/opt/StrView.Beta.2", "Strview"},
        {"/opt/STRVIEW", "Strview"},
        {"/opt/.hidden", ""},
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(applicationTitle(path), title) << path;

    const std::pair<const char*, const char*> messages[] = {
        {"File not found", "File not found."},
        {"I/O error 131", "I/O error 131."},
        {"Done.", "Done."},
        {"Cannot open file (x)", "Cannot open file (x)"},
        {"Stop!", "Stop!"},
        {"", ""},
    };
    for (const auto& [message, shown] : messages)
        EXPECT_EQ(withFullStop(message), shown) << message;
}

TEST(ViewerTexts, EveryMessageOfTheWindow)
{
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {dropRefusedText(), "strview opens .str, .wad, .bmp and .png files; drop one file at a time"},
        {namedRefusedText("/x/photo.jpg"), "Cannot open /x/photo.jpg: strview opens .str, .wad, .bmp and .png files"},
        {namedFailedPrefix("/x/level.wad"), "Cannot open /x/level.wad: "},
        {notReloadedText("/x/live.wad", "Read beyond end of file"), "Not reloaded: live.wad: Read beyond end of file."},
        {fillTheWindowHint(), "W: let the view fill the window"},
        {titleWithFile("/x/big.str", "Strview"), "big.str - Strview"},
        {failureText(std::make_exception_ptr(std::bad_alloc())), "Out of memory"},
        {failureText(std::make_exception_ptr(std::runtime_error("File not found"))), "File not found"},
        {zoomText(Zoom{}), ""},
        {zoomText(Zoom{8, 1}), "Zoom 8:1"},
        {zoomText(Zoom{1, 4}), "Zoom 1:4"},
        {zoomText(Zoom{365, 2048}), "Zoom 1:5.61"},
        {zoomText(Zoom{365, 30}), "Zoom 12.17:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// The error box names the file of every failure whose message doesn't: the
// window's messages of old stand as they always have.
TEST(ViewerTexts, TheErrorBoxNamesTheFile)
{
    const std::filesystem::path wad = "/x/level.wad";
    const struct {
        Error failure;
        const char* shown;
    } cases[] = {
        {ioError(io_code::fileTooLarge, wad), "level.wad: File too large"},
        {ioError(io_code::beingWritten, wad), "level.wad is being written by another program"},
        {ioError(io_code::inUse, wad), "level.wad is in use by another program"},
        {Error(Refusal::plantedLink, wad),
         "level.wad: The file is a link that another user made in a shared folder; it is not written through"},
        {Error::wadMismatch(wad, 320, 2, 256, 2),
         "level.wad: The picture is 320 x 2 pixels, but the WAD file's block holds 256 x 2"},
        // As ever.
        {ioError(io_code::fileNotFound, wad), "File not found"},
        {ioError(io_code::diskFull, wad), "Disk full"},
        {Error(Fault::bitmapNotValid, wad), "Bitmap image is not valid"},
        {Error::notice(wad, "level.wad says it all"), "level.wad says it all"},
        // No file to name.
        {ioError(io_code::fileTooLarge), "File too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureText(std::make_exception_ptr(c.failure)), c.shown) << c.shown;
}

TEST(ViewerTexts, ATranslatorReplacesTextsAndMayReorderTheirValues)
{
    setTranslator([](const char* english) -> std::string {
        if (std::string_view(english) == "Not reloaded: %1: %2")
            return "%2 (%1)";
        return std::string("[") + english + "]";
    });
    const std::string reordered = notReloadedText("/x/live.str", "Disk full");
    const std::string caption = uiText(command(CommandId::openStr).caption);
    setTranslator({});
    EXPECT_EQ(reordered, "Disk full. (live.str)");
    EXPECT_EQ(caption, "[&Open Str]");
    EXPECT_EQ(uiText(command(CommandId::openStr).caption), "&Open Str");
    // A value holding a pattern is not filled in a second time.
    EXPECT_EQ(fillIn("%1 and %2", {"%2", "b"}), "%2 and b");
    EXPECT_EQ(fillIn("100% %3", {"a"}), "100% %3");
}

TEST(InspectorTexts, ThePixelOfEveryForm)
{
    std::vector<Bgr> sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[i] =
            Bgr{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 2), static_cast<std::uint8_t>(i * 16)};
    const struct {
        PixelForm form;
        int width;
        std::vector<std::uint8_t> row;
        int x;
        const char* name;
        const char* pixel;
    } cases[] = {
        // The leftmost pixel sits in the highest bits of its byte.
        {PixelForm::indexed(1, {{0, 0, 0}, {255, 255, 255}}),
         10,
         {0xA0, 0x40},
         9,
         "1-bit, 2-colour table",
         "x 9, y 0 | R 255, G 255, B 255 | index 1"},
        {PixelForm::indexed(1, {{0, 0, 0}, {255, 255, 255}}),
         10,
         {0xA0, 0x40},
         1,
         "1-bit, 2-colour table",
         "x 1, y 0 | R 0, G 0, B 0 | index 0"},
        {PixelForm::indexed(4, sixteen),
         3,
         {0x3C, 0x50},
         1,
         "4-bit, 16-colour table",
         "x 1, y 0 | R 192, G 24, B 12 | index 12"},
        {PixelForm::indexed(4, sixteen),
         3,
         {0x3C, 0x50},
         2,
         "4-bit, 16-colour table",
         "x 2, y 0 | R 80, G 10, B 5 | index 5"},
        // An index past the end of a short table reads black.
        {PixelForm::indexed(8, {{1, 2, 3}}),
         2,
         {0, 9},
         1,
         "8-bit, 1-colour table",
         "x 1, y 0 | R 0, G 0, B 0 | index 9"},
        {PixelForm::masked(16, 0xF800, 0x07E0, 0x001F),
         2,
         {0, 0, 0x00, 0xF8},
         1,
         "16-bit 5-6-5",
         "x 1, y 0 | R 255, G 0, B 0 | word 0xF800"},
        {PixelForm::rgb15(), 1, {0x1F, 0x80}, 0, "15-bit", "x 0, y 0 | R 0, G 0, B 255 | word 0x801F"},
        {PixelForm::bgr24(), 2, {0, 0, 0, 30, 20, 10}, 1, "24-bit", "x 1, y 0 | R 10, G 20, B 30 | value 0x0A141E"},
        {PixelForm::xrgb32(), 1, {30, 20, 10, 0xEE}, 0, "32-bit", "x 0, y 0 | R 10, G 20, B 30 | value 0xEE0A141E"},
        {PixelForm::masked(32, 0x3FF00000, 0x000FFC00, 0x000003FF),
         1,
         {0xFF, 0x03, 0, 0},
         0,
         "32-bit 10-10-10",
         "x 0, y 0 | R 0, G 0, B 255 | value 0x000003FF"},
    };
    for (const auto& c : cases) {
        Picture picture = Picture::blank(c.form, c.width, 1);
        std::copy(c.row.begin(), c.row.end(), picture.mutableRow(0));
        EXPECT_EQ(pixelFormName(picture.form()), c.name);
        EXPECT_EQ(describePixel(picture, PictureOrigin{}, c.x, 0), c.pixel);
    }
    // Outside the picture there is nothing to tell.
    const Picture picture = Picture::blank(PixelForm::bgr24(), 2, 2);
    for (const Point at : {Point{-1, 0}, Point{2, 0}, Point{0, 2}, Point{0, -1}})
        EXPECT_EQ(describePixel(picture, PictureOrigin{}, at.x, at.y), "");
}

TEST(InspectorTexts, ThePictureItsFileOffsetsAndPages)
{
    const Picture picture = Picture::blank(PixelForm::bgr24(), 256, 600);
    // A WAD block at 28: rows of 768 bytes.
    const PictureOrigin wad{"/levels/two.wad", StoredPixels{28, 768, 24}, true};
    EXPECT_EQ(describePicture(picture, wad), "256 x 600 pixels, 24-bit, two.wad");
    EXPECT_EQ(describePixel(picture, wad, 5, 300),
              "x 5, y 300 | R 255, G 255, B 255 | value 0xFFFFFF | file offset 230443 (0x3842B)");
    EXPECT_EQ(describePixel(picture, wad, 5, 300, true),
              "x 5, y 300 | R 255, G 255, B 255 | value 0xFFFFFF | file offset 230443 (0x3842B) | page 1");
    // Nothing opened: no account of the picture.
    EXPECT_EQ(describePicture(picture, PictureOrigin{}), "");
}

TEST(CommandLineRules, ArgumentsAskForAWindowAFileHelpOrVersion)
{
    using Request = CommandLine::Request;
    const struct {
        std::vector<std::string> arguments;
        bool beforeQt;
        Request request;
        std::optional<std::string> file;
        std::string problem;
    } cases[] = {
        {{}, false, Request::window, std::nullopt, ""},
        {{"level1.str"}, false, Request::window, "level1.str", ""},
        {{"--help"}, false, Request::help, std::nullopt, ""},
        {{"a.str", "--version", "b.str"}, false, Request::version, std::nullopt, ""},
        {{"--bogus"}, false, Request::usageError, std::nullopt, "unknown option --bogus"},
        {{"-x", "a.str"}, false, Request::usageError, std::nullopt, "unknown option -x"},
        {{"-help"}, false, Request::usageError, std::nullopt, "unknown option -help"},
        {{"a.str", "b.str"}, false, Request::usageError, std::nullopt, "one file at a time"},
        {{"a.str", "b.str", "--help"}, false, Request::usageError, std::nullopt, "one file at a time"},
        // After "--" a name that starts with "-" is a file; "-" alone is a file too.
        {{"--", "--help"}, false, Request::window, "--help", ""},
        {{"-"}, false, Request::window, "-", ""},
        // Non-Latin names pass as they are.
        {{"\xCE\xA9mega.str"}, false, Request::window, "\xCE\xA9mega.str", ""},
        // Before Qt has taken its options, they and the file are left for later.
        {{"-platform", "offscreen", "a.str"}, true, Request::window, std::nullopt, ""},
        {{"-style", "fusion", "--help"}, true, Request::help, std::nullopt, ""},
        {{"a.str", "--bogus"}, true, Request::usageError, std::nullopt, "unknown option --bogus"},
        {{"--", "--help"}, true, Request::window, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& a : c.arguments)
            what += a + " ";
        const CommandLine line = parseCommandLine(c.arguments, c.beforeQt);
        EXPECT_EQ(line.request, c.request) << what;
        EXPECT_EQ(line.file, c.file) << what;
        EXPECT_EQ(line.problem, c.problem) << what;
    }
    const std::optional<Answer> usage = answerWithoutWindow(parseCommandLine({"--bogus"}), "1.0");
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->text, "strview: unknown option --bogus\nUsage: strview [--help] [--version] [FILE]\n");
    EXPECT_TRUE(usage->toStandardError);
    EXPECT_EQ(usage->status, 2);
    const std::string version = answerWithoutWindow(parseCommandLine({"--version"}), "1.0")->text;
    EXPECT_TRUE(version.starts_with("strview 1.0\nCopyright (c) 2026-2027 the strview developers\n")) << version;
    EXPECT_NE(version.find("MIT licence"), std::string::npos) << version;
    EXPECT_FALSE(answerWithoutWindow(parseCommandLine({"a.str"}), "1.0"));
}

// Every key line of --help, by its keys column, and every key of the view's
// commands and the scroll keys, as --help reads them: the same two lists.
TEST(CommandLineRules, HelpListsTheKeysOfTheCommandTable)
{
    std::istringstream help(helpText());
    std::string line;
    bool inKeys = false;
    std::vector<std::string> listed;
    while (std::getline(help, line)) {
        if (line.starts_with("Keys in the window")) {
            inKeys = true;
            continue;
        }
        if (inKeys && line.starts_with("  ")) {
            const std::size_t end = line.find("  ", 2);
            ASSERT_NE(end, std::string::npos) << line;
            listed.push_back(line.substr(2, end - 2));
        }
    }
    std::vector<std::string> table;
    std::vector<std::string> unkeyed;
    for (const auto menu : {editMenuCommands(), viewMenuCommands()})
        for (const Command& c : menu) {
            if (!c.keys[0]) {
                unkeyed.push_back(c.caption);
                continue;
            }
            std::string keys = keyForReading(c.keys[0]);
            if (c.keys[1])
                keys += ", " + keyForReading(c.keys[1]);
            table.push_back(keys);
        }
    for (const KeyHelp& k : scrollKeysHelp())
        table.push_back(k.keys);
    EXPECT_EQ(listed, table);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 4),
              (std::vector<std::string>{"Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z", "Ctrl+C", "Ctrl+V"}));
    // Next and Previous file, as image viewers go through a folder.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Space, N"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Backspace, P"), listed.end());
    // A command without a key is named in words after the list.
    ASSERT_EQ(unkeyed, (std::vector<std::string>{"E&xport Page...", "Rep&lace Page...", "C&hoose Image Editor...",
                                                 "Follow file &changes"}));
    EXPECT_NE(helpText().find("Follow file changes (in the View menu) reloads"), std::string::npos);
    EXPECT_NE(helpText().find("Export Page... (in the Edit menu) saves"), std::string::npos);
}

TEST(CommandTable, FileCommandsHaveTheirDialogsAndKinds)
{
    const struct {
        CommandId id;
        const char* item;
        const char* dialog;
        const char* filter;
        FileKind kind;
        bool opens;
    } cases[] = {
        {CommandId::openStr, "OpenStr1", "OpenDialog1", "Tomb Raider STR file (*.str)", FileKind::str, true},
        {CommandId::saveAsBitmap, "SaveasBitmap1", "SaveDialog1", "Windows Bitmaps (*.bmp)", FileKind::bmp, false},
        {CommandId::openBitmap, "OpenBitmap2", "OpenDialog2", "Windows Bitmap (*.bmp)", FileKind::bmp, true},
        {CommandId::saveAsStr, "SaveasStr1", "SaveDialog2", "Tomb Raider Str file (*.str)", FileKind::str, false},
        {CommandId::openWad, "OpenWAD1", "OpenDialog3", "Tomb Raider WAD (*.wad)", FileKind::wad, true},
        {CommandId::saveInWad, "SaveinWAD1", "SaveDialog3", "Tomb Raider Wad (*.wad)", FileKind::wad, false},
    };
    std::set<std::size_t> dialogs;
    for (const auto& c : cases) {
        const Command& cmd = command(c.id);
        EXPECT_STREQ(cmd.objectName, c.item);
        ASSERT_TRUE(cmd.isFileCommand());
        EXPECT_STREQ(cmd.dialog->objectName, c.dialog);
        EXPECT_STREQ(cmd.dialog->filter, c.filter);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.opens, c.opens);
        dialogs.insert(cmd.dialog->index);
        if (c.opens) {
            EXPECT_EQ(openerOf(c.kind), &cmd);
        }
    }
    EXPECT_EQ(dialogs.size(), kDialogCount);
    EXPECT_EQ(*dialogs.rbegin(), kDialogCount - 1);
    EXPECT_EQ(openerOf(FileKind::png), nullptr);
}

// Each dialog offers its own last choice; one never used opens where the
// last file was chosen anywhere (a dialog, a drop, the command line, a PNG).
TEST(DialogFolderRule, AcrossTheSixDialogs)
{
    const FourFolders scratch;
    const TempDir& dir = scratch.dir;
    DialogFolders folders;
    const auto dialogOf = [](CommandId id) { return command(id).dialog; };
    const CommandId six[] = {CommandId::openStr,   CommandId::saveAsBitmap, CommandId::openBitmap,
                             CommandId::saveAsStr, CommandId::openWad,      CommandId::saveInWad};
    // Before any choice: the process's current folder, no file.
    for (const CommandId id : six) {
        EXPECT_EQ(folders.offer(*dialogOf(id)).folder, dir.path());
        EXPECT_TRUE(folders.offer(*dialogOf(id)).fileName.empty());
    }

    const struct {
        std::optional<CommandId> in;  // none: a file with no dialog of its own (PNG)
        const char* file;
        // What each of the six then offers: "folder/name", or "folder/" for a folder alone.
        std::array<const char*, 6> offers;
    } steps[] = {
        {CommandId::openStr, "a/one.str", {"a/one.str", "a/", "a/", "a/", "a/", "a/"}},
        {CommandId::saveAsBitmap, "c/copy.bmp", {"a/one.str", "c/copy.bmp", "c/", "c/", "c/", "c/"}},
        {CommandId::openWad, "b/two.wad", {"a/one.str", "c/copy.bmp", "b/", "b/", "b/two.wad", "b/"}},
        {std::nullopt, "d/edited.png", {"a/one.str", "c/copy.bmp", "d/", "d/", "b/two.wad", "d/"}},
        // A relative name counts against the current folder, which followed the last choice.
        {CommandId::saveAsStr, "back.str", {"a/one.str", "c/copy.bmp", "d/", "d/back.str", "b/two.wad", "d/"}},
        // A folder that doesn't exist: the dialog remembers the name, the others stay.
        {CommandId::saveInWad,
         "nofolder/x.wad",
         {"a/one.str", "c/copy.bmp", "d/", "d/back.str", "b/two.wad", "nofolder/x.wad"}},
    };
    for (const auto& step : steps) {
        // Dialogs give whole paths; a name alone is relative.
        const std::string_view name = step.file;
        const fs::path file = name.find('/') == name.npos ? fs::path(name) : dir.path() / name;
        if (step.in)
            folders.chosen(*dialogOf(*step.in), file);
        else
            folders.chosenElsewhere(file);
        for (std::size_t i = 0; i < 6; ++i) {
            const DialogFolders::Offer offer = folders.offer(*dialogOf(six[i]));
            const std::string expected = step.offers[i];
            const std::size_t slash = expected.rfind('/');
            EXPECT_EQ(offer.folder, (dir / expected.substr(0, slash)).lexically_normal())
                << step.file << ", dialog " << i;
            EXPECT_EQ(offer.fileName, fs::path(expected.substr(slash + 1))) << step.file << ", dialog " << i;
        }
    }
    // The current folder followed the last choice in an existing folder.
    EXPECT_EQ(fs::current_path(), dir / "d");
}

// A save dialog offers its own last choice only for the picture it saved;
// for another shown file, that file's name with the dialog's extension, in
// the folder the rule gives; Save in WAD, the WAD file last opened.
TEST(DialogFolderRule, SaveDialogsOfferTheShownFilesName)
{
    const FourFolders scratch;
    const TempDir& dir = scratch.dir;
    DialogFolders folders;
    const CommandId saves[] = {CommandId::saveAsBitmap, CommandId::saveAsStr, CommandId::saveInWad};
    const auto check = [&](const char* after, std::array<const char*, 3> offers) {
        for (std::size_t i = 0; i < 3; ++i) {
            const DialogFolders::Offer offer = folders.offer(command(saves[i]));
            const std::string expected = offers[i];
            const std::size_t slash = expected.rfind('/');
            EXPECT_EQ(offer.folder, (dir / expected.substr(0, slash)).lexically_normal()) << after << ", save " << i;
            EXPECT_EQ(offer.fileName, fs::path(expected.substr(slash + 1))) << after << ", save " << i;
        }
    };
    // Nothing shown: the folder alone, as before.
    for (const CommandId id : saves) {
        EXPECT_EQ(folders.offer(command(id)).folder, dir.path());
        EXPECT_TRUE(folders.offer(command(id)).fileName.empty());
    }

    const auto opened = [&](CommandId by, const char* file) {
        folders.chosen(*command(by).dialog, dir / file);
        folders.showing(dir / file);
    };
    opened(CommandId::openStr, "a/level1.str");
    check("Open Str", {"a/level1.bmp", "a/level1.str", "a/level1.wad"});
    folders.chosen(*command(CommandId::saveAsBitmap).dialog, dir / "c/edit me.bmp");
    check("Save as Bitmap", {"c/edit me.bmp", "c/level1.str", "c/level1.wad"});

    // Another file shown: the save's name was that picture's; its folder stays.
    opened(CommandId::openWad, "b/title.wad");
    check("Open WAD", {"c/title.bmp", "b/title.str", "b/title.wad"});
    // An edited texture dropped (no dialog of its own): Save in WAD offers the WAD it came from.
    folders.chosenElsewhere(dir / "d/title-edited.png");
    folders.showing(dir / "d/title-edited.png");
    check("a PNG dropped", {"c/title-edited.bmp", "d/title-edited.str", "b/title.wad"});
    // Its own choice, for the picture shown, comes first; the same file shown again keeps it.
    folders.chosen(*command(CommandId::saveInWad).dialog, dir / "b/other.wad");
    folders.showing(dir / "d/title-edited.png");
    check("Save in WAD", {"c/title-edited.bmp", "b/title-edited.str", "b/other.wad"});
    // The open dialogs keep their own last choice whatever is shown.
    EXPECT_EQ(folders.offer(command(CommandId::openStr)).fileName, fs::path("level1.str"));
}

TEST(ViewGeometry, TheBoxTheWindowAndTheHint)
{
    EXPECT_EQ(viewPlace(false, Size{1600, 1000}), (Rect{12, 33, 589, 369}));
    EXPECT_EQ(viewPlace(true, Size{900, 700}), (Rect{12, 33, 876, 655}));
    // Never less than a pixel, however small the window.
    EXPECT_EQ(viewPlace(true, Size{10, 10}), (Rect{12, 33, 1, 1}));

    const Size box{585, 365}, window{776, 530};
    const struct {
        Size shown;
        bool hint;
    } cases[] = {
        {{640, 400}, true},    // too big for the box, fits the window
        {{585, 365}, false},   // fits the box
        {{640, 2000}, false},  // fits neither
        {{100, 366}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wouldFitOnlyTheWindow(c.shown, box, window), c.hint) << c.shown.width << " x " << c.shown.height;
}

TEST(ViewGeometry, DraggingKeepsThePressedPointUnderThePointer)
{
    const struct {
        Point scroll;
        Point pressed;
        Point now;
        Point maximum;
        Point expected;
    } cases[] = {
        {{100, 100}, {50, 50}, {30, 20}, {1000, 1000}, {120, 130}},  // dragged up and left: the view goes on
        {{100, 100}, {50, 50}, {80, 90}, {1000, 1000}, {70, 60}},
        {{10, 10}, {50, 50}, {200, 200}, {1000, 1000}, {0, 0}},  // no further than the top-left
        {{990, 0}, {50, 50}, {0, 0}, {1000, 0}, {1000, 0}},      // nor the bottom-right, nor a way without a bar
    };
    for (const auto& c : cases)
        EXPECT_EQ(panScroll(c.scroll, c.pressed, c.now, c.maximum), c.expected);
}

// Each dialog's own filter comes first, chosen when it opens; Open Bitmap
// offers the PNG files it reads after it.
TEST(CommandTable, OpenBitmapOffersPngFilesAfterItsOwnFilter)
{
    for (const Command& c : fileMenuCommands()) {
        if (!c.isFileCommand())
            continue;
        const std::vector<std::string> filters = dialogFilters(*c.dialog);
        ASSERT_FALSE(filters.empty());
        EXPECT_EQ(filters.front(), c.dialog->filter) << c.objectName;
        if (c.id == CommandId::openBitmap) {
            EXPECT_EQ(filters, (std::vector<std::string>{"Windows Bitmap (*.bmp)", "PNG image (*.png)",
                                                         "All pictures (*.bmp *.png)"}));
        } else {
            EXPECT_EQ(filters.size(), 1u) << c.objectName;
        }
    }
}

// The bar offering to fill the window: while the picture at its zoom needs
// the window and the view does not fill it, until a choice is made once and
// for all.
TEST(FirstStart, TheFillOfferShowsWhileThePictureNeedsTheWindowUntilChosen)
{
    const Size box{585, 365}, window{1576, 900};
    const struct {
        const char* what;
        bool fillsWindow;
        Size shown;
        bool shows;
    } cases[] = {
        {"640 x 480 at 1:1", false, {640, 480}, true},
        {"the same, the view filling the window", true, {640, 480}, false},
        {"256 x 256, in the box", false, {256, 256}, false},
        {"the box's size exactly", false, {585, 365}, false},
        {"640 x 480 at 1:4", false, {160, 120}, false},
        {"640 x 480 at 2:1, larger than the window", false, {1280, 960}, false},
        {"640 x 5000, larger than the window", false, {640, 5000}, false},
        {"no picture", false, {0, 0}, false},
    };
    FillOffer offer(false);
    for (const auto& c : cases)
        EXPECT_EQ(offer.shows(c.fillsWindow, c.shown, box, window), c.shows) << c.what;
    // Asked again and again, the same answer: not once only.
    EXPECT_TRUE(offer.shows(false, {640, 480}, box, window));
    EXPECT_TRUE(offer.shows(false, {640, 480}, box, window));

    offer.chosen();
    EXPECT_TRUE(offer.isChosen());
    EXPECT_FALSE(offer.shows(false, {640, 480}, box, window));
    FillOffer afterChoosing(true);  // a later start
    EXPECT_FALSE(afterChoosing.shows(false, {640, 480}, box, window));

    EXPECT_EQ(fillTheWindowChoice(), "Fill the window");
    EXPECT_EQ(keepTheBoxChoice(), "Keep the box");
    EXPECT_NE(emptyViewText().find("File menu"), std::string::npos);
}

TEST(ZoomRules, StepsAndFit)
{
    EXPECT_EQ(stepAbove(Zoom{}), (Zoom{2, 1}));
    EXPECT_EQ(stepBelow(Zoom{}), (Zoom{1, 2}));
    EXPECT_EQ(stepAbove(Zoom{16, 1}), (Zoom{16, 1}));
    EXPECT_EQ(stepBelow(Zoom{1, 4}), (Zoom{1, 4}));
    EXPECT_EQ(stepAbove(Zoom{365, 2048}), (Zoom{1, 4}));  // a fitted ratio goes on to the next step
    const struct {
        Size picture;
        Zoom fit;
    } cases[] = {
        {{256, 2048}, {365, 2048}}, {{2000, 100}, {117, 400}},
        {{40, 30}, {73, 6}},        {{4, 2}, {16, 1}},  // no further than the last step
        {{0, 0}, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitZoom(c.picture, Size{585, 365}), c.fit) << c.picture.width << " x " << c.picture.height;
}

// The picture's point under the anchor stays there after the zoom, as far as
// the scroll range lets it; a picture that could not move is aimed at again.
TEST(ZoomRules, TheAnchorKeepsItsPoint)
{
    const struct {
        Point anchor;
        Point viewPlace;
        Zoom before;
        Zoom after;
        int maximum;
        Point scroll;
    } cases[] = {
        // 1:1 to 2:1 at (100, 50), not scrolled: pixel 100.5 lands at 201 - 100.
        {{100, 50}, {0, 0}, {1, 1}, {2, 1}, 10000, {101, 51}},
        // Scrolled by (40, 30): the picture's point is 140.5, 80.5.
        {{100, 50}, {-40, -30}, {1, 1}, {4, 1}, 10000, {462, 272}},
        // Zooming out to 1:4 of a scrolled 8:1.
        {{200, 100}, {-800, -1600}, {8, 1}, {1, 4}, 10000, {0, 0}},
        // The range stops it.
        {{100, 50}, {0, 0}, {1, 1}, {16, 1}, 300, {300, 300}},
    };
    for (const auto& c : cases) {
        ZoomAnchor anchor;
        const ZoomAnchor::PicturePoint point = anchor.aim(c.anchor, c.viewPlace, c.before);
        EXPECT_EQ(ZoomAnchor::scrollTo(point.x, c.anchor.x, c.after, c.maximum), c.scroll.x);
        EXPECT_EQ(ZoomAnchor::scrollTo(point.y, c.anchor.y, c.after, c.maximum), c.scroll.y);
    }
    // A small picture that could not move: the next zoom at the same anchor,
    // the view where it was left, aims at the first point again.
    ZoomAnchor anchor;
    const ZoomAnchor::PicturePoint first = anchor.aim(Point{120, 130}, Point{0, 0}, Zoom{1, 1});
    anchor.aimed(Point{120, 130}, first, Point{0, 0});
    const ZoomAnchor::PicturePoint again = anchor.aim(Point{120, 130}, Point{0, 0}, Zoom{2, 1});
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    // Moved since: what lies under the anchor now.
    const ZoomAnchor::PicturePoint moved = anchor.aim(Point{120, 130}, Point{-8, 0}, Zoom{2, 1});
    EXPECT_EQ(moved.x, (120 + 8 + 0.5) / 2);
}

class SessionRules : public ::testing::Test {
protected:
    TempDir dir;

    fs::path write(const std::string& name, const fixture::Bytes& bytes)
    {
        const fs::path path = dir / name;
        test::writeFile(path, bytes);
        return path;
    }
};

TEST_F(SessionRules, OpeningByCommandOrByNameTellsWhereItCameFrom)
{
    fixture::Bytes entry(8, 0);
    const fs::path wad =
        write("level.WAD", fixture::Wad{.entries = entry, .block = fixture::Bytes(768 * 2, 7)}.build());
    const fs::path str = write("cave.str", fixture::strFile(3));
    const fs::path png = dir / "shot.png";
    writePicture(FileKind::png, png, Picture::blank(PixelForm::bgr24(), 4, 2));

    Session session;
    EXPECT_TRUE(session.picture().isEmpty());
    EXPECT_FALSE(session.shownFile());

    const struct {
        fs::path file;
        Size size;
        bool offsets;
        bool pages;
        const Command* command;
    } cases[] = {
        {wad, {256, 2}, true, true, &command(CommandId::openWad)},
        {str, {640, 3}, true, false, &command(CommandId::openStr)},
        {png, {4, 2}, false, false, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<OpenRequest> request = requestForNamedFile(c.file);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->command, c.command);
        session.open(*request);
        EXPECT_EQ(session.picture().width(), c.size.width);
        EXPECT_EQ(session.picture().height(), c.size.height);
        EXPECT_EQ(session.origin().file, c.file);
        EXPECT_EQ(session.origin().stored.has_value(), c.offsets);
        EXPECT_EQ(session.origin().stackedPages, c.pages);
        EXPECT_EQ(session.shownFile()->file, c.file);
    }
    // Named files the window does not open: a folder, another extension.
    fs::create_directory(dir / "folder.str");
    EXPECT_FALSE(requestForNamedFile(dir / "folder.str"));
    EXPECT_FALSE(requestForNamedFile(dir / "photo.jpg"));
    EXPECT_FALSE(requestForNamedFile(dir / "noextension"));
    // A missing file passes, and opening it fails.
    EXPECT_TRUE(requestForNamedFile(dir / "missing.str"));
}

TEST_F(SessionRules, AFailedOpenLeavesTheShownPicture)
{
    Session session;
    session.open(*requestForNamedFile(write("good.str", fixture::strFile(2))));
    const Picture before = session.picture();
    const fs::path shortWad = write("short.wad", fixture::Bytes(6, 0));
    const fs::path broken = write("broken.bmp", fixture::Bytes(30, 0x41));
    // 54 bytes that claim 16384 x 16384 pixels (768 MB), their pixel data
    // stopping at once: refused before that memory is taken.
    const fs::path bomb = write("bomb.bmp", fixture::Bmp{.width = 16384, .height = 16384}.build());
    const struct {
        fs::path file;
        const char* message;
    } cases[] = {
        {dir / "missing.str", "File not found"},
        {shortWad, "Read beyond end of file"},
        {broken, "Bitmap image is not valid"},
        {bomb,
         "The picture is 16384 x 16384 pixels, more than a 54-byte file holds: at most 4194304 pixels "
         "(4096 a byte)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::messageOf([&] { session.open(*requestForNamedFile(c.file)); }), c.message);
        EXPECT_TRUE(session.picture().sharesPixelsWith(before));
        EXPECT_EQ(fileNameOf(session.shownFile()->file), "good.str");
    }
}

// A black 15-bit picture, bit 15 set in its first `topBits` words.
Picture black15(int width, int height, int topBits = 0)
{
    Picture picture = Picture::blank(PixelForm::rgb15(), width, height);
    for (int y = 0; y < height; ++y)
        std::memset(picture.mutableRow(y), 0, picture.rowBytes());
    for (int i = 0; i < topBits; ++i)
        picture.mutableRow(0)[2 * i + 1] = 0x80;
    return picture;
}

TEST_F(SessionRules, SavesSayWhatTheFileNowHolds)
{
    const fs::path wad =
        write("level.wad", fixture::Wad{.entries = fixture::Bytes(8, 0), .block = fixture::Bytes(768 * 2, 7)}.build());
    const struct {
        CommandId id;
        Picture picture;
        fs::path file;
        const char* said;
        std::uintmax_t size;
    } cases[] = {
        {CommandId::saveAsBitmap, black15(640, 4), dir / "out.bmp", "Saved out.bmp: 640 x 4 pixels, 24-bit",
         54 + 640 * 3 * 4},
        // A narrow picture goes into an STR file 640 wide, and a wide one is
        // cut there, each said as strconv warns of it.
        {CommandId::saveAsStr, Picture::blank(PixelForm::bgr24(), 100, 3), dir / "narrow.str",
         "Saved narrow.str: 640 x 3 pixels, 15-bit. The picture is 100 pixels wide; it is padded with white to 640",
         1280 * 3},
        {CommandId::saveAsStr, Picture::blank(PixelForm::bgr24(), 700, 1), dir / "wide.str",
         "Saved wide.str: 640 x 1 pixels, 15-bit. The picture is 700 pixels wide; its columns from 640 on are cut off",
         1280},
        // Bit 15 of an STR's words, which 24 bits can't hold.
        {CommandId::saveAsBitmap, black15(640, 2, 3), dir / "top.bmp",
         "Saved top.bmp: 640 x 2 pixels, 24-bit. Bit 15 is set in 3 words, which BMP files can't hold; it is dropped",
         54 + 640 * 3 * 2},
        {CommandId::saveAsStr, black15(640, 2, 3), dir / "top.str", "Saved top.str: 640 x 2 pixels, 15-bit", 1280 * 2},
        {CommandId::saveInWad, Picture::blank(PixelForm::bgr24(), 256, 2), wad,
         "Saved level.wad: block 256 x 2 rewritten", fs::file_size(wad)},
        // Nothing opened: an STR file of no bytes, as Save as Str always wrote.
        {CommandId::saveAsStr, Picture(), dir / "nothing.str", "Saved nothing.str: 640 x 0 pixels, 15-bit", 0},
        // An STR picture of no rows goes out the same way.
        {CommandId::saveAsStr, Picture::blank(PixelForm::rgb15(), 640, 0), dir / "empty.str",
         "Saved empty.str: 640 x 0 pixels, 15-bit", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Session::save(command(c.id), c.file, c.picture, {}), c.said);
        EXPECT_EQ(fs::file_size(c.file), c.size) << c.said;
    }
    // The empty STR file opens again as the empty picture.
    Session session;
    session.open(*requestForNamedFile(dir / "nothing.str"));
    EXPECT_EQ(session.picture().width(), 640);
    EXPECT_EQ(session.picture().height(), 0);

    // An empty bitmap could not be read back: refused, and no file is made.
    EXPECT_EQ(
        test::messageOf([&] { Session::save(command(CommandId::saveAsBitmap), dir / "nothing.bmp", Picture(), {}); }),
        "There is no picture to save");
    EXPECT_FALSE(fs::exists(dir / "nothing.bmp"));
}

// Save as Str pads every row to 640 columns: a picture of 1 x 838,860 from
// 54 bytes of BMP would become a gigabyte. Refused before a byte is written,
// naming the sizes, an existing file kept; the
// same picture goes to a bitmap, which pads nothing.
TEST_F(SessionRules, SaveAsStrOfANarrowPictureFarLargerThanItsFileIsRefused)
{
    Session session;
    session.open(*requestForNamedFile(write("thin.bmp", fixture::Bmp{.width = 1, .height = 838860}.build())));
    ASSERT_EQ(session.picture().height(), 838860);
    const fs::path kept = write("kept.str", fixture::strFile(2));
    for (const fs::path& file : {dir / "thin.str", kept}) {
        try {
            Session::save(command(CommandId::saveAsStr), file, session.picture(), session.origin());
            ADD_FAILURE() << "saved";
        } catch (const std::exception&) {
            EXPECT_EQ(failureText(std::current_exception()),
                      "thin.bmp: The STR file would be 640 x 838860 pixels, more than a 54-byte file holds: at "
                      "most 4194304 pixels (4096 a byte)");
        }
    }
    EXPECT_FALSE(fs::exists(dir / "thin.str"));
    EXPECT_TRUE(test::readFile(kept) == fixture::strFile(2));
    EXPECT_EQ(Session::save(command(CommandId::saveAsBitmap), dir / "thin-24.bmp", session.picture(), session.origin()),
              "Saved thin-24.bmp: 1 x 838860 pixels, 24-bit");
}

TEST_F(SessionRules, OpenBitmapReadsAPngByItsContent)
{
    Picture picture = Picture::blank(PixelForm::bgr24(), 3, 2);
    picture.mutableRow(1)[2] = 200;  // (0, 1) red 200
    writePicture(FileKind::png, dir / "texture.png", picture);
    fs::copy_file(dir / "texture.png", dir / "renamed.bmp");
    const Command& openBitmap = command(CommandId::openBitmap);
    for (const char* name : {"texture.png", "renamed.bmp"}) {
        Session session;
        session.open(OpenRequest{FileKind::bmp, &openBitmap, dir / name});
        EXPECT_EQ(session.picture().width(), 3) << name;
        EXPECT_EQ(session.picture().pixel(0, 1).r, 200) << name;
        EXPECT_FALSE(session.origin().stored) << name;
    }
    // Anything else is read as a bitmap, which says what is wrong.
    Session session;
    const fs::path broken = write("broken.png", fixture::Bytes(30, 0x41));
    EXPECT_EQ(test::messageOf([&] {
                  session.open(OpenRequest{FileKind::bmp, &openBitmap, broken});
              }),
              "Bitmap image is not valid");
}

TEST_F(SessionRules, SaveInWadsRefusalNamesTheWadAndBothSizes)
{
    const fs::path wad =
        write("level.wad", fixture::Wad{.entries = fixture::Bytes(8, 0), .block = fixture::Bytes(768 * 2, 7)}.build());
    const fixture::Bytes before = test::readFile(wad);
    try {
        Session::save(command(CommandId::saveInWad), wad, Picture::blank(PixelForm::bgr24(), 320, 2), {});
        FAIL() << "saved";
    } catch (const std::exception&) {
        EXPECT_EQ(failureText(std::current_exception()),
                  "level.wad: The picture is 320 x 2 pixels, but the WAD file's block holds 256 x 2");
    }
    EXPECT_EQ(test::readFile(wad), before);
}

// A save into a name that says another picture format asks, once, in words
// that say whether a file is replaced; Save in WAD never, and no other name.
TEST(SaveChecks, ANameOfAnotherPictureFormatIsAskedAbout)
{
    const struct {
        CommandId id;
        const char* file;
        bool exists;
        const char* asked;  // nullptr: nothing asked
    } cases[] = {
        {CommandId::saveAsStr, "picture.bmp", false,
         "picture.bmp is named as a BMP file, but Save as Str writes an STR file. Write an STR file named "
         "picture.bmp?"},
        {CommandId::saveAsStr, "picture.BMP", true,
         "picture.BMP is named as a BMP file, but Save as Str writes an STR file. Replace picture.BMP with an STR "
         "file?"},
        {CommandId::saveAsStr, "level.wad", true,
         "level.wad is named as a WAD file, but Save as Str writes an STR file. Replace level.wad with an STR file?"},
        {CommandId::saveAsBitmap, "title.str", false,
         "title.str is named as an STR file, but Save as Bitmap writes a BMP file. Write a BMP file named title.str?"},
        {CommandId::saveAsBitmap, "shot.png", false,
         "shot.png is named as a PNG file, but Save as Bitmap writes a BMP file. Write a BMP file named shot.png?"},
        {CommandId::saveAsStr, "title.str", true, nullptr},
        {CommandId::saveAsBitmap, "copy.Bmp", true, nullptr},
        {CommandId::saveAsStr, "notes.txt", false, nullptr},  // no picture format's name
        {CommandId::saveAsStr, "noextension", false, nullptr},
        {CommandId::saveInWad, "level.bmp", true, nullptr},  // the block's check reads the file itself
    };
    for (const auto& c : cases) {
        const std::optional<std::string> asked = otherExtensionQuestion(command(c.id), c.file, c.exists);
        if (c.asked) {
            EXPECT_EQ(asked, std::optional<std::string>(c.asked)) << c.file;
        } else {
            EXPECT_FALSE(asked) << c.file << ": " << asked.value_or("");
        }
    }
}

// Save in WAD's check reads the WAD file's table and nothing else, and
// refuses with both sizes before anything is asked or written.
TEST_F(SessionRules, SaveInWadChecksTheFitBeforeAnything)
{
    const fs::path wad =
        write("level1.wad", fixture::Wad{.entries = fixture::Bytes(8, 0), .block = fixture::Bytes(768 * 2, 7)}.build());
    const fixture::Bytes before = test::readFile(wad);
    EXPECT_NO_THROW(checkFitsWadBlock(wad, Picture::blank(PixelForm::bgr24(), 256, 2)));
    const struct {
        fs::path file;
        Picture picture;
        const char* said;
    } refusals[] = {
        {wad, Picture::blank(PixelForm::bgr24(), 256, 3),
         "level1.wad: The picture is 256 x 3 pixels, but the WAD file's block holds 256 x 2"},
        {wad, Picture::blank(PixelForm::rgb15(), 640, 480),
         "level1.wad: The picture is 640 x 480 pixels, but the WAD file's block holds 256 x 2"},
        {wad, Picture(), "There is no picture to save"},
        {dir / "missing.wad", Picture::blank(PixelForm::bgr24(), 256, 2), "File not found"},
    };
    for (const auto& r : refusals) {
        try {
            checkFitsWadBlock(r.file, r.picture);
            ADD_FAILURE() << r.said << ": not refused";
        } catch (const std::exception&) {
            EXPECT_EQ(failureText(std::current_exception()), r.said);
        }
    }
    EXPECT_EQ(test::readFile(wad), before);
    EXPECT_EQ(saveInWadQuestion(wad),
              "Write the shown picture over the pixel block of level1.wad? Nothing else in the file changes.");
}

// Following a file: a read of nothing, or of a file that changed under the
// read, is held back until the file settles.
TEST(FollowRule, AHalfWrittenFileIsHeldBackUntilItSettles)
{
    const auto at = [](std::uintmax_t size, int tick) {
        return FileStamp{true, size, std::filesystem::file_time_type(std::chrono::seconds(tick))};
    };
    using V = FollowSettling::Verdict;
    const struct {
        const char* what;
        FileStamp before;
        FileStamp after;
        int rows;
        V verdict;
        int now = 100;  // seconds, by the file system's clock
    } steps[] = {
        {"a whole file", at(5120, 1), at(5120, 1), 4, V::show},
        {"emptied on its way to being rewritten", at(0, 2), at(0, 2), 0, V::wait},
        {"written while it was read", at(1280, 3), at(3840, 3), 1, V::wait},
        {"whole again", at(5120, 4), at(5120, 4), 4, V::show},
        {"shorter than a row", at(100, 5), at(100, 5), 0, V::wait, 6},
        {"unchanged since, but changed only a moment ago", at(100, 5), at(100, 5), 0, V::wait, 6},
        {"still shorter than a row, unchanged for a while", at(100, 5), at(100, 5), 0, V::show, 7},
        {"emptied", at(0, 6), at(0, 6), 0, V::wait},
        {"emptied again later", at(0, 7), at(0, 7), 0, V::wait},
    };
    FollowSettling settling;
    for (const auto& step : steps)
        EXPECT_EQ(settling.judge(step.before, step.after, step.rows,
                                 std::filesystem::file_time_type(std::chrono::seconds(step.now))),
                  step.verdict)
            << step.what;
    EXPECT_TRUE(settling.isWaiting());
    settling.reset();
    EXPECT_FALSE(settling.isWaiting());
}

TEST_F(SessionRules, AFollowedFileTruncatedKeepsThePictureUntilRewritten)
{
    const fs::path live = write("live.str", fixture::strFile(4));
    Session session;
    session.open(*requestForNamedFile(live));
    const Picture shown = session.picture();
    test::writeFile(live, {});
    EXPECT_EQ(session.reloadFollowed(), Session::Reload::waiting);
    EXPECT_TRUE(session.picture().sharesPixelsWith(shown));
    test::writeFile(live, fixture::strFile(3));
    EXPECT_EQ(session.reloadFollowed(), Session::Reload::shown);
    EXPECT_EQ(session.picture().height(), 3);
    // Opening an empty file by a command shows it, as it always did.
    test::writeFile(live, {});
    session.open(*requestForNamedFile(live));
    EXPECT_EQ(session.picture().height(), 0);
}

TEST_F(SessionRules, ANonLatinFileNameOpensAndIsToldAsItIs)
{
    CurrentFolderKept kept;
    const std::string name = "\xCE\xA9mega \xD0\xBB\xD0\xB5\xD1\x81 \xE6\xB0\xB4.str";       // Ωmega лес 水.str
    const fs::path folder = dir / pathFromUtf8("\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");  // папка
    fs::create_directory(folder);
    const fs::path file = folder / pathFromUtf8(name);
    test::writeFile(file, fixture::strFile(2));

    const std::optional<OpenRequest> request = requestForNamedFile(pathFromUtf8(utf8Name(file)));
    ASSERT_TRUE(request);
    Session session;
    session.open(*request);
    EXPECT_EQ(describePicture(session.picture(), session.origin()), "640 x 2 pixels, 15-bit, " + name);
    EXPECT_EQ(titleWithFile(session.origin().file, "Strview"), name + " - Strview");
    session.rememberOpened(*request);
    const DialogFolders::Offer offer = session.folders().offer(*command(CommandId::openStr).dialog);
    EXPECT_EQ(utf8Name(offer.folder), utf8Name(folder));
    EXPECT_EQ(utf8Name(offer.fileName), name);
    // (The fixture's words have bit 15 set here and there, which the message tells after.)
    EXPECT_TRUE(Session::save(command(CommandId::saveAsBitmap), folder / pathFromUtf8(name + ".bmp"), session.picture(),
                              session.origin())
                    .starts_with("Saved " + name + ".bmp: 640 x 2 pixels, 24-bit. Bit 15 is set in "));
}

}  // namespace
}  // namespace strview
