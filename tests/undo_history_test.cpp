// SPDX-License-Identifier: MIT
// The undo history without a window: what a step keeps and puts back, its
// bound, the refusal of a file another program changed, redo, and the steps
// of the window's own writes (a page put into a WAD, a save over a file).

#include "picture_files.h"
#include "test_support.h"
#include "viewer/commands.h"
#include "viewer/page_edits.h"
#include "viewer/recorded_write.h"
#include "viewer/session.h"
#include "viewer/undo_history.h"

#include <gtest/gtest.h>

namespace strview {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::operator+;
using test::TempDir;

// The tests rely on a length and seed giving the same bytes at each call: one of them writes
// pattern(10, 5) twice and expects the second write to make no step.
Bytes pattern(std::size_t n, unsigned seed)
{
    return fixture::patternBytes(n, fixture::Pattern{.seed = seed});
}

// The bytes with `n` of them from `at` changed.
Bytes changed(Bytes bytes, std::size_t at, std::size_t n)
{
    // Inverting a byte always gives a different one, so the range is sure to differ from end to
    // end; inverting it twice brings the old bytes back. There is no bounds check, so `at + n`
    // must not pass the end of the bytes.
    for (std::size_t i = at; i < at + n; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
    return bytes;
}

// A write of `after` over the file, kept as a step.
UndoHistory::Recorded overwrite(UndoHistory& history, const fs::path& file, const Bytes& after,
                                const std::string& what = "it")
{
    // The order matters: the old contents can only be taken while the file still holds them, and
    // the step is made from them once the new bytes are on disk. `before` is moved into the
    // history, so it serves one record.
    UndoHistory::Before before = history.before(file);
    test::writeFile(file, after);
    return history.record(std::move(before), "Save", what);
}

// Each case goes through write, undo, redo and undo again on a fresh file and history, so a redone
// step is shown to be undoable too. The limits tell whether a step holds the difference or a whole
// copy: 1000 changed bytes in the middle may cost 1000 + 2 * 256 = 1512, far from the file's
// 200,000. Growing may cost just 256, as no old byte is lost, while cutting short must keep the
// 50,000 bytes cut off.
TEST(UndoHistory, AStepKeepsOnlyWhatChangedAndPutsTheFileBackByteForByte)
{
    const Bytes old = pattern(200'000, 3);
    const struct {
        const char* name;
        Bytes after;
        std::size_t keptAtMost;  // bytes
    } cases[] = {
        {"a run in the middle", changed(old, 70'001, 1000), 1000 + 2 * 256},
        {"one byte", changed(old, 5, 1), 256},
        {"grown", old + pattern(5000, 9), 256},
        {"cut short", Bytes(old.begin(), old.begin() + 150'000), 50'000 + 256},
        {"all of it", pattern(200'000, 77), 200'000},
        {"emptied", Bytes{}, 200'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "level.wad";
        test::writeFile(file, old);
        UndoHistory history;
        ASSERT_TRUE(overwrite(history, file, c.after).kept);
        // Measured while the step is still waiting to be undone, before undo and redo move it
        // about.
        EXPECT_LE(history.bytesHeld(), c.keptAtMost);
        EXPECT_EQ(history.undo().command, "Save");
        EXPECT_TRUE(test::readFile(file) == old);
        EXPECT_EQ(history.undoCount(), 0U);
        ASSERT_EQ(history.redoCount(), 1U);
        history.redo();
        EXPECT_TRUE(test::readFile(file) == c.after);
        history.undo();
        EXPECT_TRUE(test::readFile(file) == old);
        // Nothing is left beside the file.
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"level.wad"});
    }
}

// The second version of `a` is built on the first, so undoing "second" must give a1 and not a0,
// and the step of `b` between them must leave `a` alone.
TEST(UndoHistory, StepsOfSeveralFilesUndoNewestFirstAndANewWriteEndsRedo)
{
    TempDir dir;
    const fs::path a = dir / "a.str";
    const fs::path b = dir / "b.bmp";
    const Bytes a0 = pattern(5000, 1);
    const Bytes b0 = pattern(3000, 2);
    test::writeFile(a, a0);
    test::writeFile(b, b0);
    UndoHistory history;
    const Bytes a1 = changed(a0, 10, 10);
    const Bytes a2 = changed(a1, 4000, 10);
    overwrite(history, a, a1, "first");
    overwrite(history, b, changed(b0, 0, 3000), "b");
    overwrite(history, a, a2, "second");
    EXPECT_EQ(history.undo().what, "second");
    EXPECT_TRUE(test::readFile(a) == a1);
    EXPECT_EQ(history.undo().what, "b");
    EXPECT_TRUE(test::readFile(b) == b0);
    EXPECT_EQ(history.undo().what, "first");
    EXPECT_TRUE(test::readFile(a) == a0);
    EXPECT_EQ(history.nextUndo(), nullptr);
    EXPECT_EQ(history.redo().what, "first");
    EXPECT_TRUE(test::readFile(a) == a1);
    // A new write: what was undone can't come back.
    overwrite(history, b, pattern(10, 5));
    // Before this write, "b" and "second" were still waiting to be redone. Both are gone, and the
    // two steps left to undo are the redone "first" and the new write.
    EXPECT_EQ(history.nextRedo(), nullptr);
    EXPECT_EQ(history.undoCount(), 2U);
    // The same bytes again make no step.
    EXPECT_FALSE(overwrite(history, b, pattern(10, 5)).kept);
    EXPECT_EQ(history.undoCount(), 2U);
}

// Each step inverts one 8192-byte half of the file, the halves taking turns. Two steps take 16,384
// bytes of the 20,480 allowed; a third would make 24,576, so from then on each new step pushes out
// the oldest.
TEST(UndoHistory, TheBoundDropsTheOldestStepsAndSaysSo)
{
    TempDir dir;
    const fs::path file = dir / "level.wad";
    Bytes now = pattern(16 * 1024, 4);
    test::writeFile(file, now);
    // Room for two steps of 8 KiB, not three.
    UndoHistory history(20 * 1024);
    std::vector<Bytes> versions{now};
    std::vector<UndoHistory::Recorded> recorded;
    for (int step = 0; step < 4; ++step) {
        // Steps 0 and 2 invert the first half, 1 and 3 the second, so the fourth write brings back
        // the starting bytes: versions[4] equals versions[0]. versions[2], with both halves
        // inverted, is unlike every other version.
        now = changed(now, static_cast<std::size_t>(step % 2) * 8192, 8192);
        versions.push_back(now);
        recorded.push_back(overwrite(history, file, now));
    }
    EXPECT_EQ(recorded[0].dropped, 0U);
    EXPECT_EQ(recorded[1].dropped, 0U);
    EXPECT_EQ(recorded[2].dropped, 1U);
    EXPECT_EQ(historyNoteText(recorded[2]), "the undo history is full: its oldest step was dropped");
    // A result filled in by hand, since no write above drops more than one step and the plural
    // wording would go untested.
    EXPECT_EQ(historyNoteText(UndoHistory::Recorded{.kept = true, .dropped = 3}),
              "the undo history is full: its 3 oldest steps were dropped");
    EXPECT_EQ(historyNoteText(recorded[1]), "");
    EXPECT_LE(history.bytesHeld(), history.bound());
    EXPECT_EQ(history.undoCount(), 2U);
    history.undo();
    history.undo();
    // Four writes less two dropped steps leave the last two, so undoing both stops at versions[2]
    // and cannot reach the original.
    EXPECT_TRUE(test::readFile(file) == versions[2]);
    EXPECT_EQ(history.nextUndo(), nullptr);

    // A file larger than the whole bound is written with no step, and its
    // older steps go with it: they would be refused anyway.
    UndoHistory small(1000);
    test::writeFile(file, pattern(900, 1));
    EXPECT_TRUE(overwrite(small, file, pattern(900, 2)).kept);
    // Written past the history, so the 900-byte step kept just above no longer fits what the file
    // holds.
    test::writeFile(file, pattern(2000, 1));
    const UndoHistory::Recorded large = overwrite(small, file, pattern(2000, 2));
    EXPECT_FALSE(large.kept);
    EXPECT_EQ(historyNoteText(large), "the file is too large for the undo history: this can't be undone");
    EXPECT_EQ(small.undoCount(), 0U);
    EXPECT_EQ(small.bytesHeld(), 0U);
}

// The first case changes byte 9000, far from the step's own bytes 100 to 199, and leaves the size
// alone. Comparing sizes, or only the bytes the step changed, would miss it.
TEST(UndoHistory, AFileChangedByAnotherProgramIsRefusedAndNothingChanges)
{
    const Bytes old = pattern(10'000, 1);
    const Bytes written = changed(old, 100, 100);
    const struct {
        const char* name;
        Bytes outside;
    } cases[] = {
        {"the same size", changed(written, 9000, 1)},
        {"another size", written + Bytes{1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "level.wad";
        test::writeFile(file, old);
        UndoHistory history;
        overwrite(history, file, written);
        test::writeFile(file, c.outside);
        EXPECT_EQ(test::messageOf([&] { history.undo(); }),
                  "level.wad has been changed by another program since Save; nothing was undone");
        EXPECT_TRUE(test::readFile(file) == c.outside);
        // A refusal must not use up the step: the same undo succeeds below once the file is put
        // back.
        EXPECT_EQ(history.undoCount(), 1U);
        EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"level.wad"});

        // Put back as the step left it, undo goes; changed again, redo refuses.
        test::writeFile(file, written);
        history.undo();
        // Redo expects the file as undo left it, that is `old`, so these bytes are foreign to it
        // as well.
        test::writeFile(file, c.outside);
        EXPECT_EQ(test::messageOf([&] { history.redo(); }),
                  "level.wad has been changed by another program since Save was undone; nothing was redone");
        EXPECT_TRUE(test::readFile(file) == c.outside);
        EXPECT_EQ(history.redoCount(), 1U);
    }
    // A file gone says so, and the step stays.
    TempDir dir;
    test::writeFile(dir / "gone.str", old);
    UndoHistory history;
    overwrite(history, dir / "gone.str", written);
    fs::remove(dir / "gone.str");
    // Any failure will do here; the wording is left open, as messageOf gives "(no error)" only
    // when nothing was raised.
    EXPECT_NE(test::messageOf([&] { history.undo(); }), "(no error)");
    EXPECT_EQ(history.undoCount(), 1U);
}

// With no earlier contents there is nothing to put back. Taking the state of a missing file must
// still work, and the note stays empty, unlike that for a file too large to keep.
TEST(UndoHistory, AFileMadeNewHasNoStep)
{
    TempDir dir;
    UndoHistory history;
    const UndoHistory::Recorded recorded = overwrite(history, dir / "new.bmp", pattern(100, 1));
    EXPECT_FALSE(recorded.kept);
    EXPECT_EQ(historyNoteText(recorded), "");
    EXPECT_EQ(history.nextUndo(), nullptr);
}

// A WAD of one entry (its block at 20) of `rows` rows.
Bytes wadOfRows(int rows)
{
    // Two 32-bit words make one 8-byte entry, which puts the block at 12 + 8 = 20. The tail gives
    // the whole-file comparisons some bytes after the block to watch.
    Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    return fixture::Wad{.entries = entry,
                        .block = fixture::patternBytes(fixture::kWadRowBytes * static_cast<std::size_t>(rows)),
                        .tail = {'e', 'n', 'd'}}
        .build();
}

Picture flatPage(std::uint8_t value)
{
    Picture page = Picture::blank(PixelForm::bgr24(), 256, 256);
    for (int y = 0; y < 256; ++y)
        std::fill_n(page.mutableRow(y), 256 * 3, value);
    return page;
}

// The block has 2048 rows, so page 3 covers rows 768 to 1023. The write is handed over as a
// function, which lets recordedWrite take the file's state on both sides of it and pass its
// message back.
TEST(UndoableWrites, APagePutIntoAWadKeepsThatPagesRowsAndIsNamedAfterIt)
{
    TempDir dir;
    const fs::path wad = dir / "level.wad";
    test::writeFile(wad, wadOfRows(8 * 256));
    const Bytes before = test::readFile(wad);
    Session session;
    session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), wad});
    UndoHistory history;
    const std::string said = recordedWrite(history, wad, commandNameOf("Pa&ste Page"), pageWhat(wad, 3),
                                           [&] { return pastePage(session, 3, flatPage(0x40)); });
    EXPECT_EQ(said, "Page 3 of level.wad replaced by the clipboard's image");
    // A page's rows and at most a grain either side.
    const std::size_t pageBytes = 256 * fixture::kWadRowBytes;
    // The lower limit leaves some room too, as bytes at the page's edges may already be 0x40 and
    // so not change.
    EXPECT_GE(history.bytesHeld(), pageBytes - 2 * 256);
    EXPECT_LE(history.bytesHeld(), pageBytes + 2 * 256);
    const UndoStep undone = history.undo();
    EXPECT_EQ(undidText(undone), "Undid Paste Page: page 3 of level.wad");
    EXPECT_TRUE(test::readFile(wad) == before);
    EXPECT_EQ(redidText(history.redo()), "Redid Paste Page: page 3 of level.wad");
    EXPECT_NE(test::readFile(wad), before);

    // Save in WAD of another picture over the whole block.
    session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), wad});
    // The paste was redone just above, so this state holds the flat page 3, and undoing the save
    // must return to it rather than to the first contents.
    const Bytes beforeSave = test::readFile(wad);
    Picture other = session.picture();
    std::fill_n(other.mutableRow(1000), 3 * 256, 0x11);
    // Taken by its place in the menu; the assertion below stops the test if the commands are
    // reordered, before another one is run on the WAD.
    const Command& saveInWad = fileMenuCommands()[5];
    ASSERT_EQ(saveInWad.id, CommandId::saveInWad);
    recordedWrite(history, wad, commandNameOf(saveInWad.caption), wholeFileWhat(wad),
                  [&] { return Session::save(saveInWad, wad, other, session.origin()); });
    EXPECT_EQ(undidText(history.undo()), "Undid Save in WAD: level.wad");
    EXPECT_TRUE(test::readFile(wad) == beforeSave);
}

// A single "&" marks the access key and is dropped, while "&&" stands for a real ampersand and
// leaves one.
TEST(UndoableWrites, CommandNamesLoseTheirAccessKeysAndDots)
{
    EXPECT_EQ(commandNameOf("Re&place Page..."), "Replace Page");
    EXPECT_EQ(commandNameOf("&Save as Bitmap"), "Save as Bitmap");
    EXPECT_EQ(commandNameOf("Tom && Jerry"), "Tom & Jerry");
}

}  // namespace
}  // namespace strview
