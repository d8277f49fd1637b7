#pragma once
// The view's magnifications, from a quarter to sixteen times: one picture
// pixel on num x num screen pixels, or den x den picture pixels on one
// screen pixel (the one at their top-left shows). Never both.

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
};

inline constexpr std::array<Zoom, 10> kZoomSteps{
    {{1, 4}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1}}};
inline constexpr int kOneToOneStep = 2;

// "Zoom 8:1", "Zoom 1:4"; empty at 1:1.
QString zoomText(Zoom zoom);

}  // namespace strview
