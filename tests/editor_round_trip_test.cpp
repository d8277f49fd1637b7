// SPDX-License-Identifier: MIT
// Edit in Image Editor without a window or an editor: the PNG file the
// editor gets, a save taken only once it is whole, a save of the wrong size
// refused, and what comes back going into its file as one undo step.

#include "picture_files.h"
#include "test_support.h"
#include "formats/registry.h"
#include "viewer/editor_round_trip.h"
#include "viewer/session.h"
#include "viewer/undo_history.h"

#include <gtest/gtest.h>

#include <chrono>

namespace strview {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using test::TempDir;
using Verdict = EditorRoundTrip::Verdict;

// Plays the part of an image editor by overwriting the PNG file that an EditorRoundTrip made. Each
// test opens a file in a Session, takes an EditTarget for one page or the whole picture, and calls
// writeOut before anything else. After that look() judges whatever stands at the PNG path:
// unchanged, waiting, taken, or an exception for a save that is refused. The picture from a taken
// look goes to putBack, which changes the session and the file and adds one step to the
// UndoHistory. The small builders here make a WAD of a given number of rows, a picture of one
// value, and the bytes of a PNG.
Bytes wadOfRows(int rows)
{
    Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    return fixture::Wad{.entries = entry,
                        .block = fixture::patternBytes(fixture::kWadRowBytes * static_cast<std::size_t>(rows))}
        .build();
}

Picture flat(int width, int height, std::uint8_t value)
{
    // The value goes into all three channels, so 0x5A reads back as Bgr{0x5A, 0x5A, 0x5A}.
    Picture picture = Picture::blank(PixelForm::bgr24(), width, height);
    for (int y = 0; y < height; ++y)
        std::fill_n(picture.mutableRow(y), 3 * static_cast<std::size_t>(width), value);
    return picture;
}

// The bytes of a PNG file of the picture.
Bytes pngBytes(const fs::path& scratch, const Picture& picture)
{
    // The PNG is made at a scratch path and not at the editor's, so a test can decide how much of
    // it arrives there and when.
    writePicture(FileKind::png, scratch, picture);
    return test::readFile(scratch);
}

class EditorRoundTripRules : public ::testing::Test {
protected:
    TempDir dir;
    TempDir editing;  // the window's private folder
    // Built from dir, so it has to be declared after it.
    fs::path wad = dir / "level.wad";
    Session session;
    UndoHistory history;

    // look() can be given a time, so the tests reach the end of its patience without sleeping.
    std::filesystem::file_time_type later(int seconds)
    {
        return std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds);
    }
};

TEST_F(EditorRoundTripRules, ASaveWrittenInTwoPiecesIsTakenOnceWholeAndGoesBackAsOneStep)
{
    test::writeFile(wad, wadOfRows(600));
    session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), wad});
    // Pages count from 0: of 600 rows, page 1 is rows 256 to 511 and page 2 the remaining 88.
    const EditTarget target = editTargetOf(session, 1);
    EXPECT_EQ(editedFileName(target), "level-page-01.png");
    EXPECT_EQ(target.width, 256);
    EXPECT_EQ(target.height, 256);
    EditorRoundTrip trip(target, editing / editedFileName(target).string());
    trip.writeOut(session);
    // The editor gets the page as the WAD holds it.
    const Picture out = readPicture(FileKind::png, trip.png()).picture;
    ASSERT_EQ(out.height(), 256);
    // Row 9 of the PNG is row 265 of the whole picture.
    EXPECT_EQ(out.pixel(7, 9), session.picture().pixel(7, 256 + 9));
    // The file writeOut has just made must not be taken for a save by the editor.
    EXPECT_EQ(trip.look().verdict, Verdict::unchanged);

    const Bytes before = test::readFile(wad);
    const Bytes saved = pngBytes(dir / "scratch.png", flat(256, 256, 0x5A));
    // Half a PNG is what a look sees while an editor is still writing.
    test::writeFile(trip.png(), Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(saved.size() / 2)));
    EXPECT_EQ(trip.look().verdict, Verdict::waiting);
    // Looking again at the same half neither takes nor refuses it.
    EXPECT_EQ(trip.look().verdict, Verdict::waiting);
    EXPECT_TRUE(test::readFile(wad) == before);
    test::writeFile(trip.png(), saved);
    EditorRoundTrip::Look look = trip.look();
    ASSERT_EQ(look.verdict, Verdict::taken);
    EXPECT_EQ(trip.putBack(session, history, look.picture), "Page 1 of level.wad put back from the image editor");
    EXPECT_EQ(session.picture().pixel(0, 256), (Bgr{0x5A, 0x5A, 0x5A}));
    const Picture written = readPicture(FileKind::wad, wad).picture;
    // The first pixel of the page was checked in the session; this is its last one, in the file on
    // disk.
    EXPECT_EQ(written.pixel(255, 511), (Bgr{0x5A, 0x5A, 0x5A}));
    // Row 255 is the last of page 0, just above the edited page, and must not have been touched.
    EXPECT_EQ(written.pixel(0, 255), session.picture().pixel(0, 255));
    // Taken once.
    EXPECT_EQ(trip.look().verdict, Verdict::unchanged);
    ASSERT_EQ(history.undoCount(), 1U);
    EXPECT_EQ(undidText(history.undo()), "Undid Edit Page in Image Editor: page 1 of level.wad");
    // Undo brings back the file byte for byte, not just the look of the page.
    EXPECT_TRUE(test::readFile(wad) == before);
}

TEST_F(EditorRoundTripRules, ASaveOfAnotherSizeOrThatStaysUnreadableIsRefusedOnce)
{
    test::writeFile(wad, wadOfRows(600));
    session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), wad});
    const EditTarget target = editTargetOf(session, 2);  // a last page of 88 rows
    EditorRoundTrip trip(target, editing / "page.png");
    trip.writeOut(session);
    const Bytes before = test::readFile(wad);

    // The width fits and only the height is wrong, 256 rows for a page of 88.
    test::writeFile(trip.png(), pngBytes(dir / "scratch.png", flat(256, 256, 1)));
    // The page rule's own sentence, as Replace Page and strconv say it.
    EXPECT_EQ(test::messageOf([&] { trip.look(); }),
              "The picture is 256 x 256 pixels, but page 2 of level.wad holds 256 x 88");
    // A refused save is remembered, so the user gets the error once and not at each look.
    EXPECT_EQ(trip.look().verdict, Verdict::unchanged);

    // Four bytes are less than the PNG signature, so this can never be read as a picture.
    test::writeFile(trip.png(), Bytes{0x89, 'P', 'N', 'G'});
    EXPECT_EQ(trip.look(later(0)).verdict, Verdict::waiting);
    // The same bytes that were waiting a moment ago are an error five seconds on, and a second
    // later they count as already dealt with.
    EXPECT_NE(test::messageOf([&] { trip.look(later(5)); }), "(no error)");
    EXPECT_EQ(trip.look(later(6)).verdict, Verdict::unchanged);
    EXPECT_TRUE(test::readFile(wad) == before);
    EXPECT_EQ(history.undoCount(), 0U);
}

TEST_F(EditorRoundTripRules, AWholeStrPictureGoesBackIntoItsFile)
{
    const fs::path str = dir / "title.str";
    test::writeFile(str, fixture::strFile(4));
    session.open(OpenRequest{FileKind::str, openerOf(FileKind::str), str});
    // No page number means the whole picture, and then the PNG's name has no page part.
    const EditTarget target = editTargetOf(session, std::nullopt);
    EXPECT_EQ(editedFileName(target), "title.png");
    EditorRoundTrip trip(target, editing / "title.png");
    trip.writeOut(session);
    const Bytes before = test::readFile(str);

    test::writeFile(trip.png(), pngBytes(dir / "scratch.png", flat(640, 3, 0)));
    EXPECT_EQ(test::messageOf([&] { trip.look(); }), "title.png is 640 x 3 pixels, but title.str holds 640 x 4");
    // An earlier refusal does not end the trip: the next save, of the right size, is taken.
    writePicture(FileKind::png, trip.png(), flat(640, 4, 0xFF));
    const EditorRoundTrip::Look look = trip.look();
    ASSERT_EQ(look.verdict, Verdict::taken);
    EXPECT_EQ(trip.putBack(session, history, look.picture), "title.str put back from the image editor");
    // A row is 640 pixels of 2 bytes, 1280 bytes, and there are 4 rows.
    EXPECT_EQ(test::readFile(str).size(), 1280U * 4);
    EXPECT_EQ(readPicture(FileKind::str, str).picture.pixel(639, 3), (Bgr{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(session.picture().pixel(3, 3), (Bgr{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(undidText(history.undo()), "Undid Edit Picture in Image Editor: title.str");
    EXPECT_TRUE(test::readFile(str) == before);
}

}  // namespace
}  // namespace strview
