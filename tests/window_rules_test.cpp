// SPDX-License-Identifier: MIT
// The rules the window follows that need no window: what its keys do, what
// it draws over the picture, what its page dialogs offer, how it zooms and
// reloads, checked on plain values.

#include "viewer/file_changes.h"
#include "viewer/page_dialogs.h"
#include "viewer/page_grid.h"
#include "viewer/page_selection.h"
#include "viewer/scroll_keys.h"
#include "viewer/window_look.h"
#include "viewer/zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(WheelZoom, WholeNotchesStepAndFractionsWaitForTheNextTurn)
{
    WheelNotches wheel;
    EXPECT_EQ(wheel.turn(120), 1);
    EXPECT_EQ(wheel.turn(-360), -3);
    // A touchpad: a notch in three turns, one step on the third.
    EXPECT_EQ(wheel.turn(40), 0);
    EXPECT_EQ(wheel.turn(40), 0);
    EXPECT_EQ(wheel.turn(40), 1);
    // Half a notch up and one down leave half a notch down.
    EXPECT_EQ(wheel.turn(60), 0);
    EXPECT_EQ(wheel.turn(-120), 0);
    EXPECT_EQ(wheel.turn(-60), -1);
    EXPECT_EQ(wheel.turn(250), 2);
    EXPECT_EQ(wheel.turn(-10), 0);
    EXPECT_EQ(wheel.turn(-100), 0);  // the 10 left over from 250, less 110: not yet a notch back
    EXPECT_EQ(wheel.turn(-20), -1);

    EXPECT_EQ(stepsFrom(Zoom{}, 5), (Zoom{8, 1}));
    EXPECT_EQ(stepsFrom(Zoom{}, -9), (Zoom{1, 4}));  // no further than the first step
    EXPECT_EQ(stepsFrom(Zoom{5, 7}, 1), Zoom{});     // a fitted zoom goes to the next step
    EXPECT_EQ(stepsFrom(Zoom{3, 1}, 0), (Zoom{3, 1}));
}

// A picture view in a scroll area as the toolkit keeps it: the view's size
// is the picture's at the zoom, the bars' ranges follow it, and the view
// lies at minus the bars' values.
class FakeScrolledView : public ZoomedView {
public:
    FakeScrolledView(Size picture, Size viewport)
        : picture_(picture),
          viewport_(viewport)
    {
    }
    bool hasPicture() const override { return !picture_.isEmpty(); }
    Zoom zoom() const override { return zoom_; }
    void setZoom(Zoom zoom) override
    {
        zoom_ = zoom;
        ++zoomsSet;
        scrollTo(scroll);
    }
    Point viewPlace() const override { return {-scroll.x, -scroll.y}; }
    Point scrollMaximum() const override
    {
        return {std::max(0, static_cast<int>(zoom_.scaled(picture_.width)) - viewport_.width),
                std::max(0, static_cast<int>(zoom_.scaled(picture_.height)) - viewport_.height)};
    }
    void scrollTo(Point values) override
    {
        scroll = {std::clamp(values.x, 0, scrollMaximum().x), std::clamp(values.y, 0, scrollMaximum().y)};
    }
    // The picture's pixel under a point of the viewport.
    Point pixelAt(Point anchor) const
    {
        return {zoom_.pictureAt(anchor.x + scroll.x), zoom_.pictureAt(anchor.y + scroll.y)};
    }

    Point scroll;
    int zoomsSet = 0;

private:
    Size picture_;
    Size viewport_;
    Zoom zoom_;
};

TEST(WheelZoom, ThePixelUnderTheAnchorStaysThereAsFarAsTheViewCanMove)
{
    FakeScrolledView view(Size{1000, 1000}, Size{300, 200});
    ZoomAnchor anchor;
    view.scroll = {100, 50};
    const Point mouse{30, 50};
    ASSERT_EQ(view.pixelAt(mouse), (Point{130, 100}));
    for (const Zoom zoom : {Zoom{2, 1}, Zoom{8, 1}, Zoom{1, 2}, Zoom{1, 1}}) {
        EXPECT_TRUE(anchor.zoomTo(view, zoom, mouse));
        EXPECT_EQ(view.zoom(), zoom);
        EXPECT_EQ(view.pixelAt(mouse), (Point{130, 100})) << zoom.num << ":" << zoom.den;
    }
    // The same zoom again changes nothing.
    view.scroll = {7, 9};
    EXPECT_FALSE(anchor.zoomTo(view, Zoom{}, mouse));
    EXPECT_EQ(view.scroll, (Point{7, 9}));
}

TEST(WheelZoom, ASmallPictureComesBackUnderTheAnchorOnceItCanMove)
{
    // 40 x 40 in a viewport of 100 x 100: it can't move until 3:1, nor far
    // enough until 8:1, where the pixel first under the mouse is under it again.
    FakeScrolledView view(Size{40, 40}, Size{100, 100});
    ZoomAnchor anchor;
    const Point mouse{30, 30};
    Zoom zoom;
    for (int step = 0; step < 5; ++step) {
        zoom = stepAbove(zoom);
        ASSERT_TRUE(anchor.zoomTo(view, zoom, mouse));
        EXPECT_EQ(view.pixelAt(mouse) == (Point{30, 30}), zoom == (Zoom{8, 1})) << zoom.num << ":1";
    }
    // Once the view has moved some other way, the pixel under the mouse now
    // is the one kept.
    view.scrollTo(Point{view.scroll.x - 80, view.scroll.y});
    const Point now = view.pixelAt(mouse);
    ASSERT_TRUE(anchor.zoomTo(view, Zoom{12, 1}, mouse));
    EXPECT_EQ(view.pixelAt(mouse), now);
}

TEST(WheelZoom, TheKeysZoomAroundTheMiddleOfWhatIsVisible)
{
    const Rect viewport{0, 0, 585, 365};
    // A picture larger than the viewport, scrolled: the viewport's middle.
    EXPECT_EQ(visibleCentre(viewport, Rect{-100, -50, 2000, 3000}), (Point{292, 182}));
    // A smaller one, at the top-left: its own middle, the upper-left of four.
    EXPECT_EQ(visibleCentre(viewport, Rect{0, 0, 256, 100}), (Point{127, 49}));
    EXPECT_EQ(visibleCentre(viewport, Rect{0, 0, 1, 1}), (Point{0, 0}));
    // Wider than the viewport but short.
    EXPECT_EQ(visibleCentre(viewport, Rect{-300, 0, 2000, 10}), (Point{292, 4}));
    // Nothing of it in the viewport: the viewport's middle.
    EXPECT_EQ(visibleCentre(viewport, Rect{0, 0, 0, 0}), (Point{292, 182}));
    EXPECT_EQ(visibleCentre(viewport, Rect{600, 0, 10, 10}), (Point{292, 182}));
}

TEST(WheelZoom, WithoutAPictureNothingZooms)
{
    FakeScrolledView view(Size{640, 0}, Size{100, 100});
    ZoomAnchor anchor;
    EXPECT_FALSE(anchor.zoomTo(view, Zoom{2, 1}, Point{10, 10}));
    EXPECT_EQ(view.zoom(), Zoom{});
    EXPECT_EQ(view.zoomsSet, 0);
}

TEST(FollowRule, AFileCountsAsChangedWhenWrittenToOrWhenItLooksDifferent)
{
    const FileLook first{true, 1280, 1000, 1000};
    const struct {
        const char* what;
        FileLook now;
        bool written;
        bool changed;
    } cases[] = {
        {"a file beside it changed", first, false, false},
        {"written to, the same size and time", first, true, true},
        {"rewritten in place", {true, 2560, 1500, 1500}, false, true},
        {"renamed over it with the old size and time", {true, 1280, 1000, 1700}, false, true},
        {"removed", {}, false, true},
    };
    for (const auto& c : cases) {
        FileChanges changes;
        changes.startFrom(first);
        if (c.written)
            changes.written();
        EXPECT_EQ(changes.settled(c.now), c.changed) << c.what;
        // Told once: the same look after it is no change.
        EXPECT_FALSE(changes.settled(c.now)) << c.what;
    }
    // Following anew forgets a write told before.
    FileChanges changes;
    changes.startFrom(first);
    changes.written();
    changes.startFrom(first);
    EXPECT_FALSE(changes.settled(first));
}

}  // namespace
}  // namespace strview
