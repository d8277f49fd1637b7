// The rules the window follows that need no window: what its keys do, what
// it draws over the picture, what its page dialogs offer, how it zooms and
// reloads, checked on plain values.

#include "viewer/page_dialogs.h"
#include "viewer/page_grid.h"
#include "viewer/page_selection.h"
#include "viewer/scroll_keys.h"
#include "viewer/window_look.h"

#include <gtest/gtest.h>

#include <vector>

namespace strview {
namespace {

TEST(ScrollKeyRules, EachKeyMovesItsBarAndCtrlTakesHomeAndEndToTheCorners)
{
    using enum ScrollAction;
    const ScrollMove acrossBack{ScrollBar::across, stepBack}, acrossOn{ScrollBar::across, stepOn},
        downBack{ScrollBar::down, stepBack}, downOn{ScrollBar::down, stepOn};
    const struct {
        ScrollKey key;
        bool ctrl;
        std::vector<ScrollMove> moves;
    } cases[] = {
        {ScrollKey::left, false, {acrossBack}},
        {ScrollKey::right, false, {acrossOn}},
        {ScrollKey::up, false, {downBack}},
        {ScrollKey::down, false, {downOn}},
        {ScrollKey::pageUp, false, {{ScrollBar::down, pageBack}}},
        {ScrollKey::pageDown, false, {{ScrollBar::down, pageOn}}},
        {ScrollKey::home, false, {{ScrollBar::down, toStart}}},
        {ScrollKey::end, false, {{ScrollBar::down, toEnd}}},
        {ScrollKey::home, true, {{ScrollBar::down, toStart}, {ScrollBar::across, toStart}}},
        {ScrollKey::end, true, {{ScrollBar::down, toEnd}, {ScrollBar::across, toEnd}}},
        // Ctrl changes nothing else.
        {ScrollKey::left, true, {acrossBack}},
        {ScrollKey::down, true, {downOn}},
        {ScrollKey::pageDown, true, {{ScrollBar::down, pageOn}}},
    };
    for (const auto& c : cases) {
        const std::span<const ScrollMove> moves = scrollMoves(c.key, c.ctrl);
        EXPECT_EQ(std::vector<ScrollMove>(moves.begin(), moves.end()), c.moves)
            << static_cast<int>(c.key) << (c.ctrl ? " with Ctrl" : "");
    }
}

TEST(PageDrawing, TheOutlineIsAYellowRingEdgedInsideWithBlack)
{
    const Bgr yellow{.b = 0, .g = 255, .r = 255}, black{};
    EXPECT_EQ(kOutlineColour, yellow);
    EXPECT_EQ(kOutlineEdgeColour, black);
    EXPECT_EQ(kPageGridColour, (Bgr{.b = 255, .g = 255, .r = 0}));
    EXPECT_EQ(outlineFills(Rect{0, 256, 256, 256}), (std::vector<Fill>{
                                                        {{0, 256, 256, 1}, yellow},
                                                        {{0, 511, 256, 1}, yellow},
                                                        {{0, 256, 1, 256}, yellow},
                                                        {{255, 256, 1, 256}, yellow},
                                                        {{1, 257, 254, 1}, black},
                                                        {{1, 510, 254, 1}, black},
                                                        {{1, 257, 1, 254}, black},
                                                        {{254, 257, 1, 254}, black},
                                                    }));
    // No room inside for the black ring: the yellow one alone.
    EXPECT_EQ(outlineFills(Rect{4, 8, 2, 5}), (std::vector<Fill>{
                                                  {{4, 8, 2, 1}, yellow},
                                                  {{4, 12, 2, 1}, yellow},
                                                  {{4, 8, 1, 5}, yellow},
                                                  {{5, 8, 1, 5}, yellow},
                                              }));
    // A page the picture does not hold has no outline.
    EXPECT_TRUE(outlineFills(Rect{}).empty());
    EXPECT_TRUE(outlineFills(pageOutline(Zoom{}, 3, Size{256, 600})).empty());
}

TEST(PageDialogs, ANameWithoutExtensionTakesTheChosenFiltersOne)
{
    EXPECT_STREQ(exportPageSuffix({}), "bmp");
    EXPECT_STREQ(exportPageSuffix("Windows Bitmap (*.bmp)"), "bmp");
    EXPECT_STREQ(exportPageSuffix("PNG image (*.png)"), "png");
    // Both of the filters the dialog offers, in its order.
    EXPECT_STREQ(kExportPageFilters, "Windows Bitmap (*.bmp);;PNG image (*.png)");
}

TEST(WindowLook, TheFillBarLiesBetweenTheMenuBarAndTheViewport)
{
    EXPECT_EQ(kFillBarPlace.left, kViewBox.left);
    EXPECT_EQ(kFillBarPlace.width, kViewBox.width);
    EXPECT_GT(kFillBarPlace.top, 0);
    EXPECT_LT(kFillBarPlace.top + kFillBarPlace.height, kViewBox.top);
}

}  // namespace
}  // namespace strview
