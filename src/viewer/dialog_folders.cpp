// SPDX-License-Identifier: MIT
#include "viewer/dialog_folders.h"

#include <system_error>

namespace strview {

namespace {

// Suggests a folder and a file name for each dialog from what was chosen before and which file is
// shown. chosen(), showing() and chosenElsewhere() record that state, and the two offer() methods
// only read it. Paths are made absolute before they are kept, because chosenElsewhere() changes
// the process's current folder and a relative path would then mean another file.
std::filesystem::path absoluteOf(const std::filesystem::path& file)
{
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(file, failed);
    return (failed ? file : absolute).lexically_normal();
}

}  // namespace

DialogFolders::Offer DialogFolders::offer(const DialogRule& dialog) const
{
    if (const auto& last = lastChosen_[dialog.index])
        return {last->parent_path(), last->filename()};
    if (lastFolder_)
        return {*lastFolder_, {}};
    std::error_code failed;
    return {std::filesystem::current_path(failed), {}};
}

DialogFolders::Offer DialogFolders::offer(const Command& command) const
{
    const DialogRule& dialog = *command.dialog;
    const auto& last = lastChosen_[dialog.index];
    // A save dialog repeats its last name only while the file shown is the one shown when that
    // name was chosen; otherwise a new picture would be offered the old one's name.
    if (command.opens || (last && chosenWhileShowing_[dialog.index] == shown_))
        return offer(dialog);
    if (command.id == CommandId::saveInWad)
        if (const auto& wad = lastChosen_[openerOf(FileKind::wad)->dialog->index])
            return {wad->parent_path(), wad->filename()};
    Offer offered = offer(dialog);
    if (shown_) {
        // Appended rather than set with replace_extension(), which would cut a dotted name:
        // "level.2.str" has the stem "level.2" and must keep its ".2".
        std::filesystem::path name = shown_->stem();
        name += ".";
        name += std::string(extensionOf(command.kind));
        offered.fileName = name;
    }
    return offered;
}

void DialogFolders::chosen(const DialogRule& dialog, const std::filesystem::path& file)
{
    // Stored before chosenElsewhere() moves the current folder, against which a relative path is
    // resolved.
    lastChosen_[dialog.index] = absoluteOf(file);
    chosenWhileShowing_[dialog.index] = shown_;
    chosenElsewhere(file);
}

void DialogFolders::showing(const std::filesystem::path& file)
{
    shown_ = absoluteOf(file);
}

void DialogFolders::chosenElsewhere(const std::filesystem::path& file)
{
    const std::filesystem::path folder = absoluteOf(file).parent_path();
    // A typed name in a folder that doesn't exist leaves the current folder
    // as it is, and the unused dialogs where they were.
    std::error_code failed;
    std::filesystem::current_path(folder, failed);
    if (!failed)
        lastFolder_ = folder;
}

}  // namespace strview
