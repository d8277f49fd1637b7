// SPDX-License-Identifier: MIT
#pragma once
// The view's magnifications: num x num screen pixels a picture pixel, or one
// screen pixel for den x den picture pixels (the one at their top-left shows);
// the steps go from a quarter to sixteen times. Fit to view makes a zoom of
// any ratio num:den, each screen pixel showing the picture's pixel under its
// top-left corner.

#include "viewer/geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace strview {

struct Zoom {
    int num = 1;
    int den = 1;

    friend bool operator==(const Zoom&, const Zoom&) = default;

    // A length of the picture on screen: every pixel shows, if only in part.
    std::int64_t scaled(std::int64_t pictureLength) const { return (pictureLength * num + den - 1) / den; }
    // The picture's pixel at a place on screen; negative places lie outside.
    int pictureAt(int screen) const { return screen < 0 ? -1 : static_cast<int>(std::int64_t{screen} * den / num); }
    // Whether this zoom magnifies less than `other`.
    bool below(const Zoom& other) const { return std::int64_t{num} * other.den < std::int64_t{other.num} * den; }
};

inline constexpr std::array<Zoom, 10> kZoomSteps{
    {{1, 4}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1}}};
inline constexpr int kOneToOneStep = 2;

// The step next above or below a zoom (which need not be a step); the zoom
// itself past the last step.
Zoom stepAbove(Zoom zoom);
Zoom stepBelow(Zoom zoom);

// The picture's pixel (a column or a row) under each of `count` screen
// places from `first` on, as the view paints them at a zoom.
void picturePlaces(const Zoom& zoom, int first, int count, std::vector<int>& places);

// `steps` steps above a zoom, or below it for a negative count.
Zoom stepsFrom(Zoom zoom, int steps);

// Ctrl + mouse wheel: a notch is 120 eighths of a degree; touchpads and
// smooth wheels turn in fractions of one. Whole notches become steps and the
// rest waits for the next turn.
inline constexpr int kWheelNotch = 120;
class WheelNotches {
public:
    // The steps of a turn of `eighths` (positive: up, zooming in).
    int turn(int eighths);

private:
    int turned_ = 0;  // not yet turned into a step
};

// The largest zoom, up to the last step, at which a picture of `picture`'s
// size lies wholly within `room`; 1:1 for an empty picture or no room.
Zoom fitZoom(Size picture, Size room);

// "Zoom 8:1", "Zoom 1:4", "Zoom 1:5.61", "Zoom 2.28:1"; empty at 1:1.
std::string zoomText(Zoom zoom);

// The scrolling view a zoom changes, as the window's toolkit has it.
class ZoomedView {
public:
    virtual ~ZoomedView() = default;
    virtual bool hasPicture() const = 0;
    virtual Zoom zoom() const = 0;
    // The view takes the picture's size at the zoom, and the scroll bars
    // their new ranges.
    virtual void setZoom(Zoom zoom) = 0;
    // The view's top-left corner in the viewport.
    virtual Point viewPlace() const = 0;
    // The scroll bars' maximum values, and setting their values.
    virtual Point scrollMaximum() const = 0;
    virtual void scrollTo(Point values) = 0;
};

// A zoom keeps the picture's point under an anchor (a point of the viewport)
// where it is, as far as the scroll range lets it. While a picture smaller
// than the viewport can't move, the point is not under the anchor; the next
// zoom at the same anchor, with the view not moved since, aims for that
// point again rather than for whatever lies under the anchor now.
class ZoomAnchor {
public:
    struct PicturePoint {
        double x = 0;
        double y = 0;
    };

    // The picture's point to keep under `anchor`: the middle of the anchor's
    // screen pixel at `before`, the view's top-left corner lying at
    // `viewPlace` in the viewport.
    PicturePoint aim(Point anchor, Point viewPlace, Zoom before) const;

    // The scroll value that brings the point's `coordinate` (across or down)
    // to `anchorPlace` at `zoom`, within 0 .. maximum.
    static int scrollTo(double coordinate, int anchorPlace, Zoom zoom, int maximum);

    // The zoom is done: the view now lies at `viewPlace`.
    void aimed(Point anchor, PicturePoint point, Point viewPlace) { last_ = Aim{anchor, point, viewPlace}; }

    // Takes the view to a zoom, keeping the picture's point under `anchor`
    // (a point of the viewport) where it is: aim, zoom, scroll, aimed.
    // Whether the zoom changed. Without a picture nothing changes, and the
    // next picture comes at the zoom as it was.
    bool zoomTo(ZoomedView& view, Zoom zoom, Point anchor);

private:
    struct Aim {
        Point anchor;
        PicturePoint point;
        Point viewPlace;
    };
    std::optional<Aim> last_;
};

}  // namespace strview
