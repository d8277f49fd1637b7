#pragma once
// The view's magnifications: num x num screen pixels a picture pixel, or one
// screen pixel for den x den picture pixels (the one at their top-left shows);
// the steps go from a quarter to sixteen times. Fit to view makes a zoom of
// any ratio num:den, each screen pixel showing the picture's pixel under its
// top-left corner.

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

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

// The largest zoom, up to the last step, at which a picture of `picture`'s
// size lies wholly within `room`; 1:1 for an empty picture or no room.
Zoom fitZoom(QSize picture, QSize room);

// "Zoom 8:1", "Zoom 1:4", "Zoom 1:5.61", "Zoom 2.28:1"; empty at 1:1.
QString zoomText(Zoom zoom);

}  // namespace strview
