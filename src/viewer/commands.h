// SPDX-License-Identifier: MIT
#pragma once
// The window's commands, in one table: the File menu's items (each with the
// dialog it asks in and what it does with the chosen file), the Edit menu's
// and the view's items (each with its keys). The Qt menus, the dialogs, the drops, F5 and
// `strview --help`'s list of keys are all made from it.

#include "formats/file_kind.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace strview {

enum class CommandId {
    // The File menu, in its order.
    openStr,
    saveAsBitmap,
    openBitmap,
    saveAsStr,
    openWad,
    saveInWad,
    exit,
    // The view's menu, in its order.
    zoomIn,
    zoomOut,
    actualSize,
    fitToView,
    viewFillsWindow,
    pageGrid,
    reload,
    followFile,
    // The page commands, on the texture page selected (viewer/page_selection.h).
    exportPage,
    replacePage,
    copyPage,
    pastePage,
    // The rest of the Edit menu (viewer/undo_history.h, viewer/editor_round_trip.h).
    undo,
    redo,
    editPage,
    editPicture,
    chooseEditor,
    goToPage,
    // Going through the shown file's folder (viewer/folder_order.h).
    nextFile,
    previousFile,
};

// The file dialog a File menu command asks in.
struct DialogRule {
    const char* objectName;  // OpenDialog1 ... SaveDialog3
    const char* filter;      // its own filter, "Description (*.ext)": first, and chosen when it opens
    std::size_t index;       // its place among the six dialogs
    // Filters offered after its own (Open Bitmap also reads PNG files); empty ones unused.
    std::array<const char*, 2> moreFilters{};
};

// A dialog's filters in their order, its own first.
std::vector<std::string> dialogFilters(const DialogRule& dialog);

struct Command {
    CommandId id;
    const char* objectName;  // the item's object name (OpenStr1, zoomIn ...)
    const char* caption;     // "&" marks the access key
    // A separator before the item: its object name, "" for one without, or
    // none.
    const char* separatorBefore = nullptr;
    // Keys, as Qt's portable key texts ("Ctrl++", "F5"); empty ones unused.
    std::array<const char*, 2> keys{};
    bool checkable = false;
    // What --help says the keys do, after the keys (none: the item is named
    // in a closing line instead, with this text after it).
    const char* help = nullptr;

    // A file command's own: the kind of file, open or save, its dialog.
    FileKind kind = FileKind::str;
    bool opens = false;
    const DialogRule* dialog = nullptr;
    // Whether the status bar tells where a pixel lies in the file. A bitmap's
    // rows may lie bottom-up or compressed, so its pixels are told without.
    bool tellsOffset = false;
    // Whether the picture is texture pages stacked (the status bar tells the page).
    bool stacksPages = false;
    // What the status bar says after a save: the file's name, the width and
    // height and the pixel form of what it now holds.
    const char* saved = nullptr;

    bool isFileCommand() const noexcept { return dialog != nullptr; }
};

// The File menu's items, Exit last, the Edit menu's and the view menu's
// items, each in order.
std::span<const Command> fileMenuCommands();
std::span<const Command> editMenuCommands();
std::span<const Command> viewMenuCommands();

// The File menu's caption and object name.
inline constexpr const char* kFileMenuCaption = "&File";
inline constexpr const char* kFileMenuName = "File1";
// The Edit menu's, after File.
inline constexpr const char* kEditMenuCaption = "&Edit";
inline constexpr const char* kEditMenuName = "editMenu";
// The View menu's caption on the menu bar (the same menu opens on a right
// click on the view) and its object name.
inline constexpr const char* kViewMenuCaption = "&View";
inline constexpr const char* kViewMenuName = "viewMenu";
// The separator before Exit.
inline constexpr const char* kExitSeparator = "N2";

// The number of file dialogs (one a file command).
inline constexpr std::size_t kDialogCount = 6;

// The open command of a kind; none for a kind the File menu does not open (PNG).
const Command* openerOf(FileKind kind);

// A key as --help writes it: "Ctrl+Plus" for "Ctrl++", "Ctrl+Minus" for "Ctrl+-".
std::string keyForReading(const char* portableKey);

// The view's keys that are no menu item, the scroll keys: viewer/scroll_keys.h.

}  // namespace strview
