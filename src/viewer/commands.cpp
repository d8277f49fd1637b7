#include "viewer/commands.h"

#include "viewer/text.h"

#include <string>

namespace strview {

namespace {

constexpr const char* kSavedPicture = STRVIEW_TEXT("Saved %1: %2 x %3 pixels, %4");

// The six dialogs, in the order of their commands.
constexpr std::array<DialogRule, kDialogCount> kDialogs{{
    {"OpenDialog1", "Tomb Raider STR file (*.str)", 0},
    {"SaveDialog1", "Windows Bitmaps (*.bmp)", 1},
    {"OpenDialog2", "Windows Bitmap (*.bmp)", 2},
    {"SaveDialog2", "Tomb Raider Str file (*.str)", 3},
    {"OpenDialog3", "Tomb Raider WAD (*.wad)", 4},
    {"SaveDialog3", "Tomb Raider Wad (*.wad)", 5},
}};

Command fileCommand(CommandId id, const char* name, const char* caption, const char* separator, FileKind kind,
                    bool opens, std::size_t dialog, bool tellsOffset, bool stacksPages, const char* saved)
{
    Command command{id, name, caption, separator};
    command.kind = kind;
    command.opens = opens;
    command.dialog = &kDialogs[dialog];
    command.tellsOffset = tellsOffset;
    command.stacksPages = stacksPages;
    command.saved = saved;
    return command;
}

const std::array<Command, 7>& fileCommands()
{
    static const std::array<Command, 7> commands{
        fileCommand(CommandId::openStr, "OpenStr1", STRVIEW_TEXT("&Open Str"), nullptr, FileKind::str, true, 0, true,
                    false, nullptr),
        fileCommand(CommandId::saveAsBitmap, "SaveasBitmap1", STRVIEW_TEXT("&Save as Bitmap"), nullptr,
                    FileKind::bmp, false, 1, false, false, kSavedPicture),
        fileCommand(CommandId::openBitmap, "OpenBitmap2", STRVIEW_TEXT("Open Bitmap"), "OpenBitmap1", FileKind::bmp,
                    true, 2, false, false, nullptr),
        fileCommand(CommandId::saveAsStr, "SaveasStr1", STRVIEW_TEXT("Save as Str"), nullptr, FileKind::str, false,
                    3, false, false, kSavedPicture),
        fileCommand(CommandId::openWad, "OpenWAD1", STRVIEW_TEXT("Open WAD"), "N1", FileKind::wad, true, 4, true,
                    true, nullptr),
        fileCommand(CommandId::saveInWad, "SaveinWAD1", STRVIEW_TEXT("Save in WAD"), nullptr, FileKind::wad, false,
                    5, false, false, STRVIEW_TEXT("Saved %1: block %2 x %3 rewritten")),
        Command{CommandId::exit, "Exit1", STRVIEW_TEXT("&Exit"), kExitSeparator},
    };
    return commands;
}

constexpr std::array<Command, 10> kViewCommands{{
    {CommandId::zoomIn, "zoomIn", STRVIEW_TEXT("Zoom &in"), nullptr, {"Ctrl++", "Ctrl+="}, false,
     STRVIEW_TEXT("zoom in (also Ctrl + mouse wheel up)")},
    {CommandId::zoomOut, "zoomOut", STRVIEW_TEXT("Zoom &out"), nullptr, {"Ctrl+-"}, false,
     STRVIEW_TEXT("zoom out (also Ctrl + mouse wheel down)")},
    {CommandId::actualSize, "actualSize", STRVIEW_TEXT("&Actual size (1:1)"), nullptr, {"Ctrl+0"}, false,
     STRVIEW_TEXT("actual size (1:1)")},
    {CommandId::fitToView, "fitToView", STRVIEW_TEXT("&Fit to view"), nullptr, {"F"}, false,
     STRVIEW_TEXT("fit the picture to the view")},
    {CommandId::viewFillsWindow, "viewFillsWindow", STRVIEW_TEXT("View fills the &window"), "", {"W"}, true,
     STRVIEW_TEXT("let the view fill the window (remembered)")},
    {CommandId::pageGrid, "pageGrid", STRVIEW_TEXT("Texture-page &grid"), nullptr, {"G"}, true,
     STRVIEW_TEXT("texture-page grid: lines every 256 pixels")},
    {CommandId::reload, "reload", STRVIEW_TEXT("&Reload"), "", {"F5"}, false,
     STRVIEW_TEXT("open the shown file again")},
    {CommandId::followFile, "followFile", STRVIEW_TEXT("Follow file &changes"), nullptr, {}, true,
     STRVIEW_TEXT("reloads the picture by itself\nwhen another program saves its file.")},
    // As image viewers go through a folder: Space and Backspace, N and P.
    {CommandId::nextFile, "nextFile", STRVIEW_TEXT("&Next File"), "", {"Space", "N"}, false,
     STRVIEW_TEXT("open the next STR, WAD, BMP or PNG file of the folder")},
    {CommandId::previousFile, "previousFile", STRVIEW_TEXT("&Previous File"), nullptr, {"Backspace", "P"}, false,
     STRVIEW_TEXT("open the previous one (by name, page2 before page10)")},
}};

// Undo and Redo, the clipboard's keys, and Go to as in other programs.
constexpr std::array<Command, 10> kEditCommands{{
    {CommandId::undo, "undo", STRVIEW_TEXT("&Undo"), nullptr, {"Ctrl+Z"}, false,
     STRVIEW_TEXT("undo the last write to a file (a page, a save over a file)")},
    {CommandId::redo, "redo", STRVIEW_TEXT("&Redo"), nullptr, {"Ctrl+Y", "Ctrl+Shift+Z"}, false,
     STRVIEW_TEXT("redo what was undone")},
    {CommandId::copyPage, "copyPage", STRVIEW_TEXT("&Copy Page"), "", {"Ctrl+C"}, false,
     STRVIEW_TEXT("copy the selected page to the clipboard as an image")},
    {CommandId::pastePage, "pastePage", STRVIEW_TEXT("&Paste Page"), nullptr, {"Ctrl+V"}, false,
     STRVIEW_TEXT("write the clipboard's image over the selected page")},
    {CommandId::exportPage, "exportPage", STRVIEW_TEXT("E&xport Page..."), "", {}, false,
     STRVIEW_TEXT("saves the selected page as BMP or PNG\n(with the grid on, a click on a WAD's picture selects a page).")},
    {CommandId::replacePage, "replacePage", STRVIEW_TEXT("Rep&lace Page..."), nullptr, {}, false,
     STRVIEW_TEXT("writes a picture of the page's size\nover that page, in the WAD file and in the view.")},
    {CommandId::editPage, "editPage", STRVIEW_TEXT("Edit Page in Image &Editor"), "", {"Ctrl+E"}, false,
     STRVIEW_TEXT("edit the page in the image editor; its saves come back")},
    {CommandId::editPicture, "editPicture", STRVIEW_TEXT("Edit Picture in &Image Editor"), nullptr, {"Ctrl+E"},
     false, STRVIEW_TEXT("the same for the picture of an STR or BMP file")},
    {CommandId::chooseEditor, "chooseEditor", STRVIEW_TEXT("C&hoose Image Editor..."), nullptr, {}, false,
     STRVIEW_TEXT("sets the program that edits pages and\npictures (the desktop's program for PNG files "
                  "unless one is chosen).")},
    {CommandId::goToPage, "goToPage", STRVIEW_TEXT("&Go to Page..."), "", {"Ctrl+G"}, false,
     STRVIEW_TEXT("select and show page N of the WAD")},
}};

}  // namespace

std::span<const Command> fileMenuCommands()
{
    return fileCommands();
}

std::span<const Command> editMenuCommands()
{
    return kEditCommands;
}

std::span<const Command> viewMenuCommands()
{
    return kViewCommands;
}

const Command* openerOf(FileKind kind)
{
    for (const Command& command : fileCommands())
        if (command.isFileCommand() && command.opens && command.kind == kind)
            return &command;
    return nullptr;
}

std::string keyForReading(const char* portableKey)
{
    std::string key = portableKey;
    if (key.size() >= 2 && key.ends_with("++"))
        return key.substr(0, key.size() - 1) + "Plus";
    if (key.size() >= 2 && key.ends_with("+-"))
        return key.substr(0, key.size() - 1) + "Minus";
    return key;
}

}  // namespace strview
