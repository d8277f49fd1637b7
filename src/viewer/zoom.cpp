// SPDX-License-Identifier: MIT
#include "viewer/zoom.h"

#include "viewer/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace strview {

namespace {

// Two decimals, whatever the locale (QApplication sets the system's).
std::string twoDecimals(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    return std::string(text, end);
}

}  // namespace

Zoom stepAbove(Zoom zoom)
{
    // The steps rise, so the first one larger is the nearest: a fitted 5:2 goes to 3:1.
    for (const Zoom& step : kZoomSteps)
        if (zoom.below(step))
            return step;
    return zoom;
}

Zoom stepBelow(Zoom zoom)
{
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (step->below(zoom))
            return *step;
    return zoom;
}

void picturePlaces(const Zoom& zoom, int first, int count, std::vector<int>& places)
{
    // A negative count gives an empty list; the caller's vector is reused, so repeated calls need
    // not allocate.
    places.resize(static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = zoom.pictureAt(first + static_cast<int>(i));
}

Zoom stepsFrom(Zoom zoom, int steps)
{
    for (int i = 0; i < std::abs(steps); ++i)
        zoom = steps > 0 ? stepAbove(zoom) : stepBelow(zoom);
    return zoom;
}

int WheelNotches::turn(int eighths)
{
    turned_ += eighths;
    // Division rounds toward zero, so both directions keep their remainder: three turns of 50 give
    // 0, 0 and 1 step with 30 left, and a turn of -150 gives -1 with -30 left.
    const int steps = turned_ / kWheelNotch;
    turned_ -= steps * kWheelNotch;
    return steps;
}

Zoom fitZoom(Size picture, Size room)
{
    if (picture.isEmpty() || room.isEmpty())
        return Zoom{};
    // The narrower of the two ratios room / picture, across and down.
    Zoom fit{room.width, picture.width};
    const Zoom down{room.height, picture.height};
    if (down.below(fit))
        fit = down;
    const Zoom largest = kZoomSteps.back();
    if (largest.below(fit))
        return largest;
    // Zooms compare by their numbers, not their ratio, so 800:400 must become 2:1 to equal the
    // step and 300:300 must become 1:1 to equal Zoom{}.
    const int common = std::gcd(fit.num, fit.den);
    return Zoom{fit.num / common, fit.den / common};
}

std::string zoomText(Zoom zoom)
{
    if (zoom == Zoom{})
        return {};
    const char* const pattern = STRVIEW_TEXT("Zoom %1:%2");
    // Whole ratios are shown exactly; others are divided so that the smaller side reads 1, as 5:2
    // gives "2.50:1".
    if (zoom.den == 1 || zoom.num == 1)
        return uiText(pattern, {std::to_string(zoom.num), std::to_string(zoom.den)});
    if (zoom.num > zoom.den)
        return uiText(pattern, {twoDecimals(static_cast<double>(zoom.num) / zoom.den), "1"});
    return uiText(pattern, {"1", twoDecimals(static_cast<double>(zoom.den) / zoom.num)});
}

ZoomAnchor::PicturePoint ZoomAnchor::aim(Point anchor, Point viewPlace, Zoom before) const
{
    // Reusing the stored point keeps repeated zooms from drifting when the scroll range stopped
    // the last one short.
    if (last_ && last_->anchor == anchor && last_->viewPlace == viewPlace)
        return last_->point;
    // The half picks the middle of the screen pixel: anchor 10 with the view at 2 and a zoom of
    // 4:1 gives 8.5 / 4 = 2.125.
    return {(anchor.x - viewPlace.x + 0.5) * before.den / before.num,
            (anchor.y - viewPlace.y + 0.5) * before.den / before.num};
}

int ZoomAnchor::scrollTo(double coordinate, int anchorPlace, Zoom zoom, int maximum)
{
    // At 8:1 the coordinate 2.125 lies at 17 on screen, so an anchor at 10 needs a scroll value of
    // 7.
    const double onScreen = std::floor(coordinate * zoom.num / zoom.den);
    return static_cast<int>(std::clamp(onScreen - anchorPlace, 0.0, static_cast<double>(maximum)));
}

}  // namespace strview

namespace strview {

bool ZoomAnchor::zoomTo(ZoomedView& view, Zoom zoom, Point anchor)
{
    if (!view.hasPicture())
        return false;
    const Zoom before = view.zoom();
    // The place must be read before setZoom, which may move the view; aim() needs it together with
    // the old zoom.
    const Point placeBefore = view.viewPlace();
    view.setZoom(zoom);
    const Zoom after = view.zoom();
    if (after == before)
        return false;
    const PicturePoint point = aim(anchor, placeBefore, before);
    const Point maximum = view.scrollMaximum();
    view.scrollTo(Point{scrollTo(point.x, anchor.x, after, maximum.x), scrollTo(point.y, anchor.y, after, maximum.y)});
    // The place is read again after scrolling, so that the next aim() can tell whether the view
    // has moved since.
    aimed(anchor, point, view.viewPlace());
    return true;
}

}  // namespace strview
