// SPDX-License-Identifier: MIT
#include "viewer/commands.h"

#include "viewer/text.h"

#include <string>

namespace strview {

namespace {

// Keeps one constant table for each menu, whose rows hold what tells one command from another, and
// hands them out as spans in menu order. Each File command except Exit points at its row in the
// table of dialogs; the index in that row must differ from the others, because DialogFolders
// remembers the last choice under it. Fields left out of a row take the defaults in Command. The
// tables never change, so a span or pointer into them stays valid while the program runs. The
// functions at the end only read them or put their texts into the form that is shown.
constexpr const char* kSavedPicture = STRVIEW_TEXT("Saved %1: %2 x %3 pixels, %4");

// The six dialogs, in the order of their commands.
constexpr std::array<DialogRule, kDialogCount> kDialogs{{
    {"OpenDialog1", "Tomb Raider STR file (*.str)", 0},
    {"SaveDialog1", "Windows Bitmaps (*.bmp)", 1},
    {"OpenDialog2", "Windows Bitmap (*.bmp)", 2, {"PNG image (*.png)", "All pictures (*.bmp *.png)"}},
    {"SaveDialog2", "Tomb Raider Str file (*.str)", 3},
    {"OpenDialog3", "Tomb Raider WAD (*.wad)", 4},
    {"SaveDialog3", "Tomb Raider Wad (*.wad)", 5},
}};

// The File menu: what each command opens or saves and in which dialog.
constexpr std::array<Command, 7> kFileCommands{{
    {.id = CommandId::openStr,
     .objectName = "OpenStr1",
     .caption = STRVIEW_TEXT("&Open Str"),
     .kind = FileKind::str,
     .opens = true,
     .dialog = &kDialogs[0],
     .tellsOffset = true},
    {.id = CommandId::saveAsBitmap,
     .objectName = "SaveasBitmap1",
     .caption = STRVIEW_TEXT("&Save as Bitmap"),
     .kind = FileKind::bmp,
     .dialog = &kDialogs[1],
     .saved = kSavedPicture},
    {.id = CommandId::openBitmap,
     .objectName = "OpenBitmap2",
     .caption = STRVIEW_TEXT("Open Bitmap"),
     .separatorBefore = "OpenBitmap1",
     .kind = FileKind::bmp,
     .opens = true,
     .dialog = &kDialogs[2]},
    {.id = CommandId::saveAsStr,
     .objectName = "SaveasStr1",
     .caption = STRVIEW_TEXT("Save as Str"),
     .kind = FileKind::str,
     .dialog = &kDialogs[3],
     .saved = kSavedPicture},
    {.id = CommandId::openWad,
     .objectName = "OpenWAD1",
     .caption = STRVIEW_TEXT("Open WAD"),
     .separatorBefore = "N1",
     .kind = FileKind::wad,
     .opens = true,
     .dialog = &kDialogs[4],
     .tellsOffset = true,
     .stacksPages = true},
    {.id = CommandId::saveInWad,
     .objectName = "SaveinWAD1",
     .caption = STRVIEW_TEXT("Save in WAD"),
     .kind = FileKind::wad,
     .dialog = &kDialogs[5],
     .saved = STRVIEW_TEXT("Saved %1: block %2 x %3 rewritten")},
    {.id = CommandId::exit, .objectName = "Exit1", .caption = STRVIEW_TEXT("&Exit"), .separatorBefore = kExitSeparator},
}};

// The view's menu: its keys, and what --help says of them.
constexpr std::array<Command, 10> kViewCommands{{
    {.id = CommandId::zoomIn,
     .objectName = "zoomIn",
     .caption = STRVIEW_TEXT("Zoom &in"),
     .keys = {"Ctrl++", "Ctrl+="},
     .help = STRVIEW_TEXT("zoom in (also Ctrl + mouse wheel up)")},
    {.id = CommandId::zoomOut,
     .objectName = "zoomOut",
     .caption = STRVIEW_TEXT("Zoom &out"),
     .keys = {"Ctrl+-"},
     .help = STRVIEW_TEXT("zoom out (also Ctrl + mouse wheel down)")},
    {.id = CommandId::actualSize,
     .objectName = "actualSize",
     .caption = STRVIEW_TEXT("&Actual size (1:1)"),
     .keys = {"Ctrl+0"},
     .help = STRVIEW_TEXT("actual size (1:1)")},
    {.id = CommandId::fitToView,
     .objectName = "fitToView",
     .caption = STRVIEW_TEXT("&Fit to view"),
     .keys = {"F"},
     .help = STRVIEW_TEXT("fit the picture to the view")},
    {.id = CommandId::viewFillsWindow,
     .objectName = "viewFillsWindow",
     .caption = STRVIEW_TEXT("View fills the &window"),
     .separatorBefore = "",
     .keys = {"W"},
     .checkable = true,
     .help = STRVIEW_TEXT("let the view fill the window (remembered)")},
    {.id = CommandId::pageGrid,
     .objectName = "pageGrid",
     .caption = STRVIEW_TEXT("Texture-page &grid"),
     .keys = {"G"},
     .checkable = true,
     .help = STRVIEW_TEXT("texture-page grid: lines every 256 pixels")},
    {.id = CommandId::reload,
     .objectName = "reload",
     .caption = STRVIEW_TEXT("&Reload"),
     .separatorBefore = "",
     .keys = {"F5"},
     .help = STRVIEW_TEXT("open the shown file again")},
    {.id = CommandId::followFile,
     .objectName = "followFile",
     .caption = STRVIEW_TEXT("Follow file &changes"),
     .checkable = true,
     .help = STRVIEW_TEXT("reloads the picture by itself\nwhen another program saves its file.")},
    // As image viewers go through a folder: Space and Backspace, N and P.
    {.id = CommandId::nextFile,
     .objectName = "nextFile",
     .caption = STRVIEW_TEXT("&Next File"),
     .separatorBefore = "",
     .keys = {"Space", "N"},
     .help = STRVIEW_TEXT("open the next STR, WAD, BMP or PNG file of the folder")},
    {.id = CommandId::previousFile,
     .objectName = "previousFile",
     .caption = STRVIEW_TEXT("&Previous File"),
     .keys = {"Backspace", "P"},
     .help = STRVIEW_TEXT("open the previous one (by name, page2 before page10)")},
}};

// The Edit menu: Undo and Redo, the clipboard's keys and Go to as in other
// programs, and the commands on a texture page.
constexpr std::array<Command, 10> kEditCommands{{
    {.id = CommandId::undo,
     .objectName = "undo",
     .caption = STRVIEW_TEXT("&Undo"),
     .keys = {"Ctrl+Z"},
     .help = STRVIEW_TEXT("undo the last write to a file (a page, a save over a file)")},
    {.id = CommandId::redo,
     .objectName = "redo",
     .caption = STRVIEW_TEXT("&Redo"),
     .keys = {"Ctrl+Y", "Ctrl+Shift+Z"},
     .help = STRVIEW_TEXT("redo what was undone")},
    {.id = CommandId::copyPage,
     .objectName = "copyPage",
     .caption = STRVIEW_TEXT("&Copy Page"),
     .separatorBefore = "",
     .keys = {"Ctrl+C"},
     .help = STRVIEW_TEXT("copy the selected page to the clipboard as an image")},
    {.id = CommandId::pastePage,
     .objectName = "pastePage",
     .caption = STRVIEW_TEXT("&Paste Page"),
     .keys = {"Ctrl+V"},
     .help = STRVIEW_TEXT("write the clipboard's image over the selected page")},
    {.id = CommandId::exportPage,
     .objectName = "exportPage",
     .caption = STRVIEW_TEXT("E&xport Page..."),
     .separatorBefore = "",
     .help = STRVIEW_TEXT(
         "saves the selected page as BMP or PNG\n(with the grid on, a click on a WAD's picture selects a page).")},
    {.id = CommandId::replacePage,
     .objectName = "replacePage",
     .caption = STRVIEW_TEXT("Rep&lace Page..."),
     .help = STRVIEW_TEXT("writes a picture of the page's size\nover that page, in the WAD file and in the view.")},
    {.id = CommandId::editPage,
     .objectName = "editPage",
     .caption = STRVIEW_TEXT("Edit Page in Image &Editor"),
     .separatorBefore = "",
     .keys = {"Ctrl+E"},
     .help = STRVIEW_TEXT("edit the page in the image editor; its saves come back")},
    {.id = CommandId::editPicture,
     .objectName = "editPicture",
     .caption = STRVIEW_TEXT("Edit Picture in &Image Editor"),
     .keys = {"Ctrl+E"},
     .help = STRVIEW_TEXT("the same for the picture of an STR or BMP file")},
    {.id = CommandId::chooseEditor,
     .objectName = "chooseEditor",
     .caption = STRVIEW_TEXT("C&hoose Image Editor..."),
     .help = STRVIEW_TEXT("sets the program that edits pages and\npictures (the desktop's program for PNG files unless "
                          "one is chosen).")},
    {.id = CommandId::goToPage,
     .objectName = "goToPage",
     .caption = STRVIEW_TEXT("&Go to Page..."),
     .separatorBefore = "",
     .keys = {"Ctrl+G"},
     .help = STRVIEW_TEXT("select and show page N of the WAD")},
}};

}  // namespace

// Gives the dialog's own filter and then the further ones that are set. OpenDialog2 yields three:
// the BMP filter, the PNG filter and the one for both. The other dialogs yield just their own. The
// strings are copies, so a caller may change or join them without touching the table.
std::vector<std::string> dialogFilters(const DialogRule& dialog)
{
    // The braces make a list of one string. It has to come first, since a dialog opens with its
    // own filter chosen.
    std::vector<std::string> filters{dialog.filter};
    // Unused places hold null pointers, from which no std::string may be made, hence the test. A
    // null is skipped and doesn't end the list, so a filter in the second place counts even when
    // the first is unused.
    for (const char* more : dialog.moreFilters)
        if (more)
            filters.emplace_back(more);
    return filters;
}

// Exit is in this table too, with no dialog and the default kind of FileKind::str. Code that goes
// through the rows must ask isFileCommand() before it follows `dialog` or relies on `kind`.
std::span<const Command> fileMenuCommands()
{
    return kFileCommands;
}

// Edit Page and Edit Picture share Ctrl+E, so the key alone doesn't tell the command. Qt triggers
// neither of two enabled actions with the same shortcut in a window, so these two must not be
// enabled together. Export Page, Replace Page and Choose Image Editor have no key, which puts them
// in the closing lines of the help.
std::span<const Command> editMenuCommands()
{
    return kEditCommands;
}

// Several rows use keys without a modifier (F, W, G, N, P, Space, Backspace), which would clash
// with typing in a text field of the same window. An empty separatorBefore still asks for a
// separator, one without an object name; only a null pointer means none, so test the pointer and
// not the text.
std::span<const Command> viewMenuCommands()
{
    return kViewCommands;
}

// Finds the first File command that opens this kind. The kind alone isn't enough, because save
// commands carry one as well: for FileKind::bmp the search passes Save as Bitmap and stops at Open
// Bitmap. The result points into the constant table, so it is not the caller's to delete.
const Command* openerOf(FileKind kind)
{
    // Taken by reference, because the address of a loop copy would dangle after the return.
    for (const Command& command : kFileCommands)
        if (command.isFileCommand() && command.opens && command.kind == kind)
            return &command;
    // STR, BMP and WAD each have an open command, and DialogFolders uses the one for WAD without a
    // null check, so its row must stay. For a kind that may lack one, the caller has to test the
    // result.
    return nullptr;
}

// Spells out a final plus or minus key, which is hard to tell from the "+" that joins the keys.
// Other texts, such as "F5" or "Ctrl+Shift+Z", come back unchanged. The result is for reading
// only: Qt's portable form is the one in the table, and shortcuts must be made from that.
std::string keyForReading(const char* portableKey)
{
    std::string key = portableKey;
    // Of the two plus signs the first joins and the second is the key, so just the last character
    // is replaced: "Ctrl++" is cut to "Ctrl+" and becomes "Ctrl+Plus". A lone "+" has nothing
    // before it and stays as it is.
    if (key.size() >= 2 && key.ends_with("++"))
        return key.substr(0, key.size() - 1) + "Plus";
    // The same cut for minus: "Ctrl+-" loses its "-" and becomes "Ctrl+Minus".
    if (key.size() >= 2 && key.ends_with("+-"))
        return key.substr(0, key.size() - 1) + "Minus";
    return key;
}

}  // namespace strview
