// SPDX-License-Identifier: MIT
// Next and Previous file without a window: the order of names a file
// manager gives, which files of a folder count, and the ends of the list.

#include "test_support.h"
#include "viewer/folder_order.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace strview {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Covers stepping from one picture to the next within a folder. naturalLess gives the order,
// picturesInFolder lists what counts as a picture in that order, and stepInFolder and
// placeInFolder answer from a file's position in it. A step yields either a file or, at an end of
// the list, a sentence for the user. The folders are real temporary ones, so a file can be deleted
// between calls.
TEST(FolderOrder, NamesSortAsAFileManagerListsThem)
{
    // Runs of digits compare as numbers, so level2 comes before level10, and page010c follows
    // page10b because 010 equals 10 and c follows b. Names equal but for case and leading zeros
    // still get a fixed order: Page2, page02, page2.
    const std::vector<std::string> expected{
        "Level.wad", "level1.str", "level2.str",  "level10.str",  "page.bmp",    "Page2.png", "page02.png", "page2.png",
        "page3.str", "page10.str", "page10b.str", "page010c.str", "page100.str", "title.str", "x",
    };
    std::vector<std::string> names = expected;
    // Starting from the reverse order, names the comparison treated as equal would be likely to
    // end up in the wrong place.
    std::reverse(names.begin(), names.end());
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return naturalLess(a, b); });
    EXPECT_EQ(names, expected);
    // A strict order: nothing before itself, numbers far past 64 bits too.
    EXPECT_FALSE(naturalLess("page2", "page2"));
    // Both numbers are too long for a 64-bit integer, so converting them to one could not order
    // them.
    EXPECT_TRUE(naturalLess("a99999999999999999999999", "a100000000000000000000000"));
}

TEST(FolderOrder, NextAndPreviousGoThroughThePicturesOfTheFolderAndStopAtItsEnds)
{
    TempDir dir;
    // Four of these count: the extension is matched whatever its case, while the text file and the
    // two names starting with a dot are left out.
    for (const char* name : {"page10.str", "page2.WAD", "page1.bmp", "notes.txt", ".page3.str.strview-partial-x",
                             ".hidden.png", "shot.png"})
        test::writeFile(dir / name, {1, 2, 3});
    fs::create_directory(dir / "page5.str");  // a folder, however named
    const std::vector<fs::path> pictures = picturesInFolder(dir.path());
    ASSERT_EQ(pictures.size(), 4U);
    std::vector<std::string> names;
    for (const fs::path& p : pictures)
        names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"page1.bmp", "page2.WAD", "page10.str", "shot.png"}));

    EXPECT_EQ(stepInFolder(dir / "page2.WAD", 1).file, dir / "page10.str");
    EXPECT_EQ(stepInFolder(dir / "page2.WAD", -1).file, dir / "page1.bmp");
    const FolderStep last = stepInFolder(dir / "shot.png", 1);
    EXPECT_FALSE(last.file);
    EXPECT_EQ(last.said, "shot.png is the last of the 4 pictures in its folder");
    const FolderStep first = stepInFolder(dir / "page1.bmp", -1);
    EXPECT_FALSE(first.file);
    EXPECT_EQ(first.said, "page1.bmp is the first of the 4 pictures in its folder");

    const std::optional<FolderPlace> place = placeInFolder(dir / "page10.str");
    ASSERT_TRUE(place);
    // Places count from 1: page1.bmp, page2.WAD, then page10.str.
    EXPECT_EQ(place->place, 3U);
    EXPECT_EQ(place->count, 4U);
    EXPECT_EQ(placeInFolderText(place->place, place->count), "3 of 4");

    // The shown file deleted: from where it stood.
    fs::remove(dir / "page2.WAD");
    // The name is no longer listed but still sorts between page1.bmp and page10.str, and that
    // gives its neighbours.
    EXPECT_EQ(stepInFolder(dir / "page2.WAD", 1).file, dir / "page10.str");
    EXPECT_EQ(stepInFolder(dir / "page2.WAD", -1).file, dir / "page1.bmp");
    // A deleted file can be stepped from, but it has no place to show.
    EXPECT_FALSE(placeInFolder(dir / "page2.WAD"));

    TempDir alone;
    test::writeFile(alone / "only.str", {1});
    EXPECT_EQ(stepInFolder(alone / "only.str", 1).said, "only.str is the only picture in its folder");
    fs::remove(alone / "only.str");
    // With the list empty there is no first or last to speak of, so a sentence of its own is used.
    EXPECT_EQ(stepInFolder(alone / "only.str", -1).said, "There are no pictures left in the folder of only.str");
}

}  // namespace
}  // namespace strview
