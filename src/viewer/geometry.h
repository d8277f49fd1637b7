// SPDX-License-Identifier: MIT
#pragma once
// The window's places and sizes, in pixels, without a toolkit's types.

namespace strview {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
    bool isEmpty() const noexcept { return width <= 0 || height <= 0; }
    bool fitsIn(Size room) const noexcept { return width <= room.width && height <= room.height; }
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    Size size() const noexcept { return {width, height}; }
};

// The viewport's described place on the window's client area: fixed, 589 x
// 369, whatever the window's size.
inline constexpr Rect kViewBox{12, 33, 589, 369};

// Where the viewport goes: the box, or, filling the window, the client area
// less the box's left and top margins, its left margin repeated on the right
// and at the bottom (never less than a pixel).
Rect viewPlace(bool fillsWindow, Size client);

// Whether a picture shown at `shown` (its size on screen) would need the
// window: it does not fit the box's room for it but fits the window's.
// Both rooms are inside the viewport's frame.
bool wouldFitOnlyTheWindow(Size shown, Size boxRoom, Size windowRoom);

// Where the zoom keys zoom around: the middle of the part of the viewport
// that the view covers (both in the viewport's places), or of the whole
// viewport where the view covers none of it. The middle of a rectangle is
// its middle pixel, the upper-left one of the middle four.
Point visibleCentre(Rect viewport, Rect view);

// Dragging the picture: the scroll values that keep the picture's point
// first pressed under the pointer, given the values at the press, where it
// was pressed and where the pointer is now (screen places), within
// 0 .. maximum each way.
Point panScroll(Point scrollAtPress, Point pressedAt, Point now, Point maximum);

}  // namespace strview
