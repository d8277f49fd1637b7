// SPDX-License-Identifier: MIT
#pragma once
// The keys that move a scrolling view: arrows by a step, Page Up and Page Down
// by what is visible, Home and End to the top and bottom (with Ctrl, to the
// top-left and bottom-right corners). One table holds what each key does
// and what `strview --help` says of it.

#include <array>
#include <span>

namespace strview {

// The keys, as the window's toolkit tells them.
enum class ScrollKey { left, right, up, down, pageUp, pageDown, home, end };

// What a key does to one of the view's scroll bars: the bar's own actions,
// so that steps and pages are those of the bars' arrows and troughs.
enum class ScrollBar { across, down };
enum class ScrollAction { stepBack, stepOn, pageBack, pageOn, toStart, toEnd };
struct ScrollMove {
    ScrollBar bar;
    ScrollAction action;
    friend bool operator==(const ScrollMove&, const ScrollMove&) = default;
};

// The moves of a key, with Ctrl held or not, in order: one or two.
std::span<const ScrollMove> scrollMoves(ScrollKey key, bool ctrl);

// The keys as --help lists them, with what they do.
struct KeyHelp {
    const char* keys;
    const char* help;
};
std::span<const KeyHelp> scrollKeysHelp();

}  // namespace strview
