// SPDX-License-Identifier: MIT
#pragma once
// Edit in Image Editor: a texture page of a WAD, or a whole STR or BMP
// picture, goes out as a PNG file into a private folder, the user's image
// editor opens it, and each time the editor has saved it whole it comes back
// into its file as one undo step. A save is taken as Follow file changes
// takes a file (viewer/follow_settling.h): one caught while it is written,
// or that can't yet be read as a whole PNG, is held back and looked at again
// a moment later, so a file written in pieces is never taken half-written. A
// save of another size than the page or picture is refused, both sizes
// named, and its file is left as it was. The folder, the watching and the
// editor are the window's (Qt); the rules are here.

#include "core/picture.h"
#include "formats/file_kind.h"
#include "viewer/follow_settling.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace strview {

class Session;
class UndoHistory;

// What goes out to the editor and where it comes back to.
struct EditTarget {
    std::filesystem::path file;  // the WAD, STR or BMP file
    FileKind kind = FileKind::wad;
    std::optional<int> page;  // a WAD's page; none for a whole picture
    int width = 0;            // the size a save must have
    int height = 0;
    int blockRows = 0;  // a WAD's: the rows of its whole block
};

// The page selected, or the picture shown, as the session shows it; and the
// name of the PNG file the editor gets ("level-page-03.png", "title.png").
EditTarget editTargetOf(const Session& session, std::optional<int> page);
std::filesystem::path editedFileName(const EditTarget& target);

class EditorRoundTrip {
public:
    EditorRoundTrip(EditTarget target, std::filesystem::path png);

    const EditTarget& target() const noexcept { return target_; }
    const std::filesystem::path& png() const noexcept { return png_; }

    // Writes the page or picture out as the PNG file, as the file it came
    // from holds it now; that file is then what the editor has not yet saved.
    void writeOut(const Session& session);

    // The PNG file as it is now: unchanged since it was last taken (or
    // written out), held back as half-written (look again a moment later),
    // or a whole save of the right size to take. A save of another size
    // raises (Error::notice, both sizes named), and so does one that stays
    // unreadable once settled; either is then not looked at again until it
    // changes.
    enum class Verdict { unchanged, waiting, taken };
    struct Look {
        Verdict verdict = Verdict::unchanged;
        Picture picture;
    };
    Look look();
    // look() with the clock given, for tests.
    Look look(std::filesystem::file_time_type now);

    // Puts a taken save into its file, as one undo step, and shows it: the
    // WAD is opened first if the session shows another file. What the status
    // bar then says.
    std::string putBack(Session& session, UndoHistory& history, const Picture& picture) const;

    // The command a step is named after.
    std::string commandName() const;

private:
    EditTarget target_;
    std::filesystem::path png_;
    FollowSettling settling_;
    // The file as it was last taken, refused or written out.
    std::optional<FileStamp> taken_;
};

// What the window says: the editor started on a page or picture, one that
// could not start, the question for the editor's command line.
std::string editingText(const EditTarget& target);
std::string editorNotStartedText(std::string_view commandLine);
std::string noEditorText();
std::string chooseEditorTitle();
std::string chooseEditorQuestion();

}  // namespace strview
