// SPDX-License-Identifier: MIT
#include "viewer/undo_history.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/replacing_file.h"
#include "core/write_turn.h"
#include "formats/file_kind.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace strview {

namespace {

// Files are compared in grains this large: a step keeps every grain that
// differs, so a page of a WAD costs its rows and at most a grain either side.
constexpr std::size_t kGrain = 256;
// Files are read and written in pieces this large (a whole number of grains).
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Carries a CRC-32 on from `running`, so a file summed piece by piece gives the same value as one
// summed whole. record() relies on this: it sums the old bytes at once and the new ones in pieces.
std::uint32_t checksumOf(std::uint32_t running, const std::uint8_t* bytes, std::size_t n)
{
    return static_cast<std::uint32_t>(crc32_z(running, bytes, n));
}

// zlib gives the CRC's starting value for a null buffer; every running checksum starts from it.
std::uint32_t emptyChecksum()
{
    return static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
}

// The same file by two names: a step is found by the file, however it was named.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // The system compares the files themselves, links included. Where it can't, as when a file is
    // gone, the names decide, with "." and ".." folded away.
    std::error_code failed;
    const bool same = std::filesystem::equivalent(a, b, failed);
    return failed ? a.lexically_normal() == b.lexically_normal() : same;
}

// Copies the bytes of [at, at + n) held in `piece` into the part of `run` they cover.
void copyInto(std::vector<std::uint8_t>& run, std::uint64_t runOffset, const std::uint8_t* piece, std::uint64_t at,
              std::size_t n)
{
    // A run may cross pieces, so only the overlap is copied. A run of 512 bytes at 1048320 gets
    // 256 from the piece at 0 and the other 256 from the piece at 1048576.
    const std::uint64_t first = std::max(runOffset, at);
    const std::uint64_t end = std::min(runOffset + run.size(), at + n);
    if (first < end)
        std::memcpy(run.data() + (first - runOffset), piece + (first - at), end - first);
}

// And the other way: the run's bytes over the part of the piece it covers.
void copyOver(std::uint8_t* piece, std::uint64_t at, std::size_t n, const std::vector<std::uint8_t>& run,
              std::uint64_t runOffset)
{
    const std::uint64_t first = std::max(runOffset, at);
    const std::uint64_t end = std::min(runOffset + run.size(), at + n);
    if (first < end)
        std::memcpy(piece + (first - at), run.data() + (first - runOffset), end - first);
}

}  // namespace

std::size_t UndoHistory::Change::bytes() const noexcept
{
    // Only the files' bytes count against the bound, not names or bookkeeping. held_ is the sum of
    // this over both undo_ and redo_, so each entry that comes or goes must adjust it.
    std::size_t total = 0;
    for (const Run& run : runs)
        total += run.bytes.size();
    return total;
}

UndoHistory::Before UndoHistory::before(const std::filesystem::path& file) const
{
    Before before;
    before.file_ = file;
    std::error_code failed;
    if (!std::filesystem::is_regular_file(file, failed))
        return before;  // a new file: nothing to put back
    try {
        File old = File::openExisting(file, File::Access::ReadOnly);
        const std::uint64_t size = old.size();
        // Checked before the buffer is allocated, so a huge file costs no memory here.
        if (size > bound_) {
            before.tooLarge_ = true;
            return before;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        old.read(bytes.data(), bytes.size());
        before.bytes_ = std::move(bytes);
    } catch (const std::exception&) {
        // Unreadable: the write says what is wrong, and makes no step.
    }
    return before;
}

UndoHistory::Recorded UndoHistory::record(Before before, std::string command, std::string what)
{
    // The redo steps expect the content this write has just replaced. Their bytes must leave held_
    // while the entries still exist to be measured.
    for (const Entry& entry : redo_)
        held_ -= entry.change.bytes();
    redo_.clear();
    Recorded recorded;
    recorded.tooLarge = before.tooLarge_;
    // A new, unreadable or too large file arrives here. Its older steps expect a content that the
    // write has replaced, so they could only be refused.
    if (!before.kept()) {
        forget(before.file_);
        return recorded;
    }
    const std::vector<std::uint8_t>& old = *before.bytes_;
    Change change;
    // The change describes the way back: `to` is the old content and `from`, set after the reading
    // below, is the file as written.
    change.to = Content{old.size(), checksumOf(emptyChecksum(), old.data(), old.size())};
    try {
        File now = File::openExisting(before.file_, File::Access::ReadOnly);
        const std::uint64_t size = now.size();
        // Going to the longer of the two lengths also keeps the old tail when the file shrank:
        // past the new end `have` is 0, and each old grain there counts as different.
        const std::uint64_t end = std::max<std::uint64_t>(size, old.size());
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size)));
        std::uint32_t checksum = emptyChecksum();
        for (std::uint64_t at = 0; at < end; at += kPiece) {
            const std::size_t have =
                at < size ? static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at)) : 0;
            now.readAt(at, piece.data(), have);
            checksum = checksumOf(checksum, piece.data(), have);
            const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - at));
            for (std::size_t g = 0; g < span; g += kGrain) {
                const std::uint64_t place = at + g;
                const std::size_t newBytes = g < have ? std::min(kGrain, have - g) : 0;
                const std::size_t oldBytes =
                    place < old.size() ? static_cast<std::size_t>(std::min<std::uint64_t>(kGrain, old.size() - place))
                                       : 0;
                // memcmp runs only when both grains have the same length. If 1000 bytes grew to
                // 1200, the grain at 768 holds 232 old bytes against 256 new ones, so it differs
                // and those 232 are kept; the grain at 1024 has no old bytes and is skipped.
                const bool differs =
                    newBytes != oldBytes || std::memcmp(piece.data() + g, old.data() + place, newBytes) != 0;
                if (!differs || oldBytes == 0)
                    continue;  // the same, or past the old end (the change cuts it off)
                // Neighbouring grains join into one run: differing grains at 256 and 512 make a
                // single run of 512 bytes at 256. The runs therefore stay in rising order and
                // never overlap.
                const auto* from = old.data() + place;
                if (!change.runs.empty() && change.runs.back().offset + change.runs.back().bytes.size() == place)
                    change.runs.back().bytes.insert(change.runs.back().bytes.end(), from, from + oldBytes);
                else
                    change.runs.push_back(Run{place, std::vector<std::uint8_t>(from, from + oldBytes)});
            }
        }
        change.from = Content{size, checksum};
    } catch (const std::exception&) {
        // The file written can't be read back: its older steps are no use.
        forget(before.file_);
        return recorded;
    }
    // Both tests are needed: a file that only grew has no runs but another size, and equal
    // checksums alone don't prove equal bytes.
    if (change.from == change.to && change.runs.empty())
        return recorded;  // nothing changed
    // The new step counts before room is made, and makeRoom(1) spares it. It fits by itself, since
    // its runs come from a file no larger than the bound.
    held_ += change.bytes();
    undo_.push_back(Entry{UndoStep{before.file_, std::move(command), std::move(what)}, std::move(change)});
    recorded.kept = true;
    recorded.dropped = makeRoom(1);
    return recorded;
}

UndoHistory::Change UndoHistory::apply(const Change& change, const std::filesystem::path& file, const char* refusal,
                                       const UndoStep& step)
{
    const auto refuse = [&] { throw Error::notice(file, uiText(refusal, {fileNameOf(file), step.command})); };
    // A WAD's writers take turns (core/write_turn.h): none may come between
    // the check of the file and the rename over it.
    std::optional<WriteTurn> turn;
    // The turn is held until the function returns or throws, so it covers the commit as well.
    if (kindOfName(file) == FileKind::wad)
        turn.emplace(file);
    File current = File::openExisting(file, File::Access::ReadOnly);
    const std::uint64_t size = current.size();
    // A different size is refused before anything is read or written; a change that kept the size
    // is found by the checksum below.
    if (size != change.from.size)
        refuse();

    // The change the other way: the bytes the file holds now where this one
    // writes, and any tail this one cuts off.
    Change back;
    back.to = change.from;
    // The runs only get their places and lengths here; the loop below fills them. They are clipped
    // to the present end: when a file of 500 bytes goes back to 1000, a run of 744 bytes at 256
    // saves just the 244 that exist.
    for (const Run& run : change.runs)
        if (run.offset < size)
            back.runs.push_back(Run{run.offset, std::vector<std::uint8_t>(static_cast<std::size_t>(
                                                    std::min<std::uint64_t>(run.bytes.size(), size - run.offset)))});
    // Going from 1200 bytes to 1000, the last 200 are saved as a run at 1000. It can't overlap the
    // others, which end within the target size.
    if (size > change.to.size)
        back.runs.push_back(
            Run{change.to.size, std::vector<std::uint8_t>(static_cast<std::size_t>(size - change.to.size))});

    ReplacingFile replacement(file);
    const std::uint64_t end = std::max(size, change.to.size);
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end)));
    std::uint32_t found = emptyChecksum();
    std::uint32_t written = emptyChecksum();
    for (std::uint64_t at = 0; at < end; at += kPiece) {
        const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - at));
        const std::size_t have = at < size ? static_cast<std::size_t>(std::min<std::uint64_t>(span, size - at)) : 0;
        current.readAt(at, piece.data(), have);
        found = checksumOf(found, piece.data(), have);
        // The current bytes must be summed and saved before copyOver writes into the same piece;
        // the other way round, the reverse change would hold the new bytes.
        for (Run& run : back.runs)
            copyInto(run.bytes, run.offset, piece.data(), at, have);
        for (const Run& run : change.runs)
            copyOver(piece.data(), at, span, run.bytes, run.offset);
        // Output stops at the target size, which is how a tail is cut off. Its checksum becomes
        // the reverse change's `from`, which the opposite step will check.
        if (at < change.to.size) {
            const std::size_t out = static_cast<std::size_t>(std::min<std::uint64_t>(span, change.to.size - at));
            written = checksumOf(written, piece.data(), out);
            replacement.writeAt(at, piece.data(), out);
        }
    }
    // Closed before the commit, because some systems won't rename over a file that is open.
    current.close();
    // The checksum is complete only after the last piece, so the replacement is already written by
    // now, but it has not yet taken the file's place.
    if (found != change.from.checksum)
        refuse();  // the replacement goes unused: the file stays as it is
    replacement.commit();
    back.from = Content{change.to.size, written};
    return back;
}

UndoStep UndoHistory::undo()
{
    if (undo_.empty())
        throw std::logic_error("nothing to undo");
    // Room is reserved before the file is touched, so that the push below needs no allocation once
    // the file has been replaced.
    redo_.reserve(redo_.size() + 1);
    Entry& last = undo_.back();
    Change back = apply(last.change, last.step.file,
                        STRVIEW_TEXT("%1 has been changed by another program since %2; nothing was undone"), last.step);
    // The reverse change can differ in size from the one it replaces, so held_ trades one for the
    // other. This comes after apply(), which throws on refusal and leaves both lists as they were.
    held_ = held_ - last.change.bytes() + back.bytes();
    redo_.push_back(Entry{std::move(last.step), std::move(back)});
    undo_.pop_back();
    // The step now sits in redo_, which makeRoom doesn't trim, so any of the remaining undo steps
    // may be dropped.
    makeRoom(0);
    return redo_.back().step;
}

UndoStep UndoHistory::redo()
{
    if (redo_.empty())
        throw std::logic_error("nothing to redo");
    Entry& last = redo_.back();
    Change back = apply(last.change, last.step.file,
                        STRVIEW_TEXT("%1 has been changed by another program since %2 was undone; nothing was redone"),
                        last.step);
    held_ = held_ - last.change.bytes() + back.bytes();
    undo_.push_back(Entry{std::move(last.step), std::move(back)});
    redo_.pop_back();
    // The step just redone is spared, which also keeps undo_.back() valid for the return.
    makeRoom(1);
    return undo_.back().step;
}

void UndoHistory::forget(const std::filesystem::path& file)
{
    // Only undo_ is searched: record(), the caller, has already emptied redo_.
    for (auto entry = undo_.begin(); entry != undo_.end();) {
        if (sameFile(entry->step.file, file)) {
            held_ -= entry->change.bytes();
            entry = undo_.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::size_t UndoHistory::makeRoom(std::size_t keepNewest)
{
    std::size_t dropped = 0;
    // Oldest first, because the newer steps of a file build on the content the older ones left. It
    // may stop above the bound when only spared steps and redo steps remain.
    while (held_ > bound_ && undo_.size() > keepNewest) {
        held_ -= undo_.front().change.bytes();
        undo_.pop_front();
        ++dropped;
    }
    return dropped;
}

std::string undidText(const UndoStep& step)
{
    return uiText(STRVIEW_TEXT("Undid %1: %2"), {step.command, step.what});
}

std::string redidText(const UndoStep& step)
{
    return uiText(STRVIEW_TEXT("Redid %1: %2"), {step.command, step.what});
}

std::string undoTipText(const UndoStep& step)
{
    return uiText(STRVIEW_TEXT("Undo %1: %2"), {step.command, step.what});
}

std::string redoTipText(const UndoStep& step)
{
    return uiText(STRVIEW_TEXT("Redo %1: %2"), {step.command, step.what});
}

std::string historyNoteText(const UndoHistory::Recorded& recorded)
{
    // A step that was merely not kept, such as a new file or an unchanged one, falls through to
    // the empty text.
    if (recorded.tooLarge)
        return uiText(STRVIEW_TEXT("the file is too large for the undo history: this can't be undone"));
    if (recorded.dropped == 1)
        return uiText(STRVIEW_TEXT("the undo history is full: its oldest step was dropped"));
    if (recorded.dropped > 1)
        return uiText(STRVIEW_TEXT("the undo history is full: its %1 oldest steps were dropped"),
                      {std::to_string(recorded.dropped)});
    return {};
}

}  // namespace strview
