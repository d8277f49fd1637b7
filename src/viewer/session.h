// SPDX-License-Identifier: MIT
#pragma once
// The window's session: the shown picture and the file it came from, and the
// rules of the commands that change them or write them out: open (by a
// command, a drop, the command line), save, reload, and what the window says
// about each. The Qt window runs the dialogs and shows the results; every
// failure here is an exception (core/errors.h) that leaves the session as it
// was.

#include "core/picture.h"
#include "formats/registry.h"
#include "viewer/commands.h"
#include "viewer/dialog_folders.h"
#include "viewer/follow_settling.h"
#include "viewer/inspector_text.h"
#include "viewer/read_mark.h"
#include "viewer/undo_history.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace strview {

// A file to open: its kind, and the open command whose rules it follows
// (none for a PNG file, which no command of the File menu opens).
struct OpenRequest {
    FileKind kind;
    const Command* command = nullptr;
    std::filesystem::path file;
};

// The file a drop or the command line names, as the open dialogs' filters
// tell it (by its extension, in any case, and PNG too); nothing for a
// folder or a file of another extension. A named file that does not exist
// passes: opening it then says so.
std::optional<OpenRequest> requestForNamedFile(const std::filesystem::path& file);

class Session {
public:
    // The shown picture: the empty picture before anything is opened.
    const Picture& picture() const noexcept { return picture_; }
    // Where it came from; an empty file before anything is opened.
    const PictureOrigin& origin() const noexcept { return origin_; }
    // The shown file, for F5 and Follow file changes.
    const std::optional<OpenRequest>& shownFile() const noexcept { return shown_; }

    // Reads the file whole and makes it the shown picture. A failure leaves
    // the shown picture as it was. Open Bitmap reads a PNG file by its
    // content, whatever its name.
    void open(const OpenRequest& request);

    // Follow file changes: reads the shown file again and shows it, or keeps
    // the picture while the file looks half-written (viewer/follow_settling.h).
    // A failure leaves the shown picture as it was.
    enum class Reload { shown, waiting };
    Reload reloadFollowed();

    // Writes a picture (the one the view shows) by the save command's rules
    // (an empty picture goes into an STR file as an empty file, as Save as
    // Str always did; a bitmap refuses it) and gives what the status bar
    // then says. A file that would hold far more pixels than the bytes of
    // the picture's origin describe (an STR's rows padded to 640 columns) is
    // refused before anything is written (core/pixel_budget.h).
    static std::string save(const Command& command, const std::filesystem::path& file, const Picture& picture,
                            const PictureOrigin& origin);

    // The shown file's picture as the window changed it, once the file on
    // disk holds the same (a texture page written: viewer/page_edits.h); the
    // file and its origin stay.
    void showEdited(Picture picture);

    // Before a write into `file` (Save in WAD, or with `page` a page write):
    // when it is the shown WAD file and another program has written into it
    // since the window read it, the question to ask, in words that say what
    // the write would lose; nothing when the file is as it was read, or not
    // the shown one. The caller holds the file's turn (core/write_turn.h)
    // from this question to the write, so no writer that takes turns comes
    // between them.
    std::optional<std::string> questionBeforeWrite(const std::filesystem::path& file,
                                                   std::optional<int> page = std::nullopt) const;
    // The shown picture was written into `file`: when that is the shown
    // file, what it holds now is what the window read.
    void wroteShown(const std::filesystem::path& file);

    // The dialogs' folders: a command's choice, or a drop or a named file
    // once it has opened, counts.
    DialogFolders& folders() noexcept { return folders_; }
    const DialogFolders& folders() const noexcept { return folders_; }
    // The undo history of the window's writes, for the run; it outlives
    // every file opened.
    UndoHistory& history() noexcept { return history_; }
    const UndoHistory& history() const noexcept { return history_; }
    // Remembers an opened request's file in its command's dialog.
    void rememberOpened(const OpenRequest& request);

private:
    struct Read {
        Picture picture;
        PictureOrigin origin;
    };
    static Read read(const OpenRequest& request);
    void take(Read read, const OpenRequest& request);

    FollowSettling settling_;
    Picture picture_;
    ReadMark readMark_;  // of the shown WAD file
    PictureOrigin origin_;
    std::optional<OpenRequest> shown_;
    DialogFolders folders_;
    UndoHistory history_;
};

}  // namespace strview
