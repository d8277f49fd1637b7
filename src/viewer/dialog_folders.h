// SPDX-License-Identifier: MIT
#pragma once
// Where each of the six file dialogs opens. Each offers the file last chosen
// in it, in its folder; one not used yet opens in the folder of the last
// file chosen anywhere (in a dialog, dropped on the window or named on the
// command line), and before any choice in the process's current folder. A
// choice also makes its folder the process's current folder, as a choice in
// the system's dialogs always did.
//
// A save dialog's last choice belongs to the picture it saved: once another
// file is shown, the dialog offers that file's name with its own extension
// instead (level1.str shown, Save as Bitmap offers level1.bmp), in the folder
// the rule above gives. Save in WAD, with nothing of its own for the shown
// picture, offers the WAD file last opened, which is where an edited texture
// goes back.

#include "viewer/commands.h"

#include <array>
#include <filesystem>
#include <optional>

namespace strview {

class DialogFolders {
public:
    struct Offer {
        std::filesystem::path folder;    // absolute
        std::filesystem::path fileName;  // without its folder; empty when the dialog remembers none
    };

    // What the dialog offers when it next opens, by the folder rule alone.
    Offer offer(const DialogRule& dialog) const;
    // What a File menu command's dialog offers, a save dialog's name by the
    // shown file.
    Offer offer(const Command& command) const;

    // A file chosen in the dialog, or dropped or named and opened as its
    // command would.
    void chosen(const DialogRule& dialog, const std::filesystem::path& file);
    // A file opened with no dialog of its own (a PNG file): the dialogs that
    // remember nothing open in its folder.
    void chosenElsewhere(const std::filesystem::path& file);
    // The file whose picture the window now shows.
    void showing(const std::filesystem::path& file);

private:
    std::array<std::optional<std::filesystem::path>, kDialogCount> lastChosen_;
    // The file shown when each dialog's last choice was made.
    std::array<std::optional<std::filesystem::path>, kDialogCount> chosenWhileShowing_;
    std::optional<std::filesystem::path> lastFolder_;
    std::optional<std::filesystem::path> shown_;
};

}  // namespace strview
