#pragma once
// Where each of the six file dialogs opens. Each offers the file last chosen
// in it, in its folder; one not used yet opens in the folder of the last
// file chosen anywhere (in a dialog, dropped on the window or named on the
// command line), and before any choice in the process's current folder. A
// choice also makes its folder the process's current folder, as a choice in
// the system's dialogs always did.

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

    // What the dialog offers when it next opens.
    Offer offer(const DialogRule& dialog) const;

    // A file chosen in the dialog, or dropped or named and opened as its
    // command would.
    void chosen(const DialogRule& dialog, const std::filesystem::path& file);
    // A file opened with no dialog of its own (a PNG file): the dialogs that
    // remember nothing open in its folder.
    void chosenElsewhere(const std::filesystem::path& file);

private:
    std::array<std::optional<std::filesystem::path>, kDialogCount> lastChosen_;
    std::optional<std::filesystem::path> lastFolder_;
};

}  // namespace strview
