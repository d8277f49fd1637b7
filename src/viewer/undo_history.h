// SPDX-License-Identifier: MIT
#pragma once
// Undo and redo of the window's writes. Every write the window makes over a
// file that is there (a page put into a WAD, Save in WAD, Save as Str, Save
// as Bitmap or Export Page over an existing file, a page or picture coming
// back from the image editor) is a step: undo puts the file's previous
// bytes back and redo writes the change again, each through the same atomic
// replace as every write (core/replacing_file.h), so the file is always
// either the one before or the one after.
//
// The history is one line of steps across every file, newest last: undo
// takes back the window's last write, whichever file it went to, so it
// outlives opening other files. It lives in memory, for the run: nothing
// is left in the game's folders or anywhere else when the program ends,
// however it ends. A step keeps only the bytes that differ from the file
// it expects to find (compared in small grains: for a WAD, the rows of the
// pages that changed), and the steps together keep at most the history's
// bound; the oldest are dropped to make room, and the caller is told how
// many. A file larger than the bound is written with no step.
//
// A step also knows the file as it left it (size and checksum): when another
// program has changed the file since, undo and redo refuse, naming the
// file, and change nothing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview {

// What the history holds at the most, in bytes of files kept: 64 MiB holds
// five rewrites of a 64-page WAD's whole block, or over three hundred of its
// pages put back one at a time.
inline constexpr std::size_t kUndoHistoryBytes = std::size_t{64} << 20;

// A step as the window names it: "Paste Page", "page 3 of level.wad".
struct UndoStep {
    std::filesystem::path file;
    std::string command;
    std::string what;
};

class UndoHistory {
public:
    explicit UndoHistory(std::size_t bound = kUndoHistoryBytes)
        : bound_(bound)
    {
    }

    // A file as it was before a write: taken just before the write and
    // handed to record() once it is done.
    class Before {
    public:
        // Whether the step can be kept: the file was there, readable and
        // within the bound.
        bool kept() const noexcept { return bytes_.has_value(); }
        bool tooLarge() const noexcept { return tooLarge_; }

    private:
        friend class UndoHistory;
        std::filesystem::path file_;
        std::optional<std::vector<std::uint8_t>> bytes_;
        bool tooLarge_ = false;
    };
    Before before(const std::filesystem::path& file) const;

    // What record() did.
    struct Recorded {
        bool kept = false;        // a step was made
        bool tooLarge = false;    // the file was too large to keep
        std::size_t dropped = 0;  // oldest steps dropped to make room
    };
    // The write is done (it succeeded): the step from the file before to the
    // file as it now is. The redo steps go, as in any editor. A write that
    // kept no step makes the older steps of its file useless; they go too.
    // A file that reads the same as before makes no step.
    Recorded record(Before before, std::string command, std::string what);

    const UndoStep* nextUndo() const noexcept { return undo_.empty() ? nullptr : &undo_.back().step; }
    const UndoStep* nextRedo() const noexcept { return redo_.empty() ? nullptr : &redo_.back().step; }

    // Puts the file back as it was before the last step and moves the step
    // to redo; what it did, for the status bar. A file changed since by
    // another program is refused (Error::notice, naming the file), and so
    // is any failure of the write: the file and the history stay as they were.
    UndoStep undo();
    // Writes the last undone step again.
    UndoStep redo();

    std::size_t bytesHeld() const noexcept { return held_; }
    std::size_t bound() const noexcept { return bound_; }
    std::size_t undoCount() const noexcept { return undo_.size(); }
    std::size_t redoCount() const noexcept { return redo_.size(); }

private:
    // Bytes at a place of the file.
    struct Run {
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };
    // A file's content as far as a step can tell it.
    struct Content {
        std::uint64_t size = 0;
        std::uint32_t checksum = 0;
        friend bool operator==(const Content&, const Content&) = default;
    };
    // How to take the file from one content to another: the bytes of the
    // other where they differ, and its size.
    struct Change {
        Content from;
        Content to;
        std::vector<Run> runs;
        std::size_t bytes() const noexcept;
    };
    struct Entry {
        UndoStep step;
        Change change;
    };

    // Writes the change over the file (refusing a file that isn't as the
    // change expects) and gives the change back the other way.
    static Change apply(const Change& change, const std::filesystem::path& file, const char* refusal,
                        const UndoStep& step);
    void forget(const std::filesystem::path& file);
    std::size_t makeRoom(std::size_t keepNewest);

    std::size_t bound_;
    std::size_t held_ = 0;
    std::deque<Entry> undo_;
    std::vector<Entry> redo_;
};

// The status bar's texts: "Undid Paste Page: page 3 of level.wad", "Redid
// ...", and the note after a write when the history dropped steps or kept
// none.
std::string undidText(const UndoStep& step);
std::string redidText(const UndoStep& step);
std::string historyNoteText(const UndoHistory::Recorded& recorded);
// What Undo and Redo would do, for their items: "Undo Paste Page: page 3 of level.wad".
std::string undoTipText(const UndoStep& step);
std::string redoTipText(const UndoStep& step);

}  // namespace strview
