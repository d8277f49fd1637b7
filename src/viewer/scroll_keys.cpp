// SPDX-License-Identifier: MIT
#include "viewer/scroll_keys.h"

#include "viewer/text.h"
#include "viewer/window_look.h"

namespace strview {

namespace {

struct KeyRule {
    ScrollKey key;
    bool ctrl;
    // Only the first `count` entries are real moves; the rest is filler.
    std::array<ScrollMove, 2> moves;
    std::size_t count;
};

// Fills the unused second place. It is a valid move in itself, so only a count of 1 keeps it from
// being carried out.
constexpr ScrollMove kNone{ScrollBar::down, ScrollAction::stepOn};

// Each key needs a row without Ctrl, or scrollMoves has nothing to return. The array's size must
// match its rows: a surplus zeroed row would read as left without Ctrl and, coming last, replace
// the real one with no moves.
constexpr std::array<KeyRule, 10> kKeys{{
    {ScrollKey::left, false, {{{ScrollBar::across, ScrollAction::stepBack}, kNone}}, 1},
    {ScrollKey::right, false, {{{ScrollBar::across, ScrollAction::stepOn}, kNone}}, 1},
    {ScrollKey::up, false, {{{ScrollBar::down, ScrollAction::stepBack}, kNone}}, 1},
    {ScrollKey::down, false, {{{ScrollBar::down, ScrollAction::stepOn}, kNone}}, 1},
    {ScrollKey::pageUp, false, {{{ScrollBar::down, ScrollAction::pageBack}, kNone}}, 1},
    {ScrollKey::pageDown, false, {{{ScrollBar::down, ScrollAction::pageOn}, kNone}}, 1},
    {ScrollKey::home, false, {{{ScrollBar::down, ScrollAction::toStart}, kNone}}, 1},
    {ScrollKey::end, false, {{{ScrollBar::down, ScrollAction::toEnd}, kNone}}, 1},
    {ScrollKey::home,
     true,
     {{{ScrollBar::down, ScrollAction::toStart}, {ScrollBar::across, ScrollAction::toStart}}},
     2},
    {ScrollKey::end, true, {{{ScrollBar::down, ScrollAction::toEnd}, {ScrollBar::across, ScrollAction::toEnd}}}, 2},
}};

// The arrows' step is the bars' (window_look.h).
static_assert(kScrollStep == 8, "--help says the arrows scroll by 8 pixels");

// These texts are not derived from kKeys, so a change to a key's moves has to be made here as
// well.
constexpr std::array<KeyHelp, 4> kHelp{{
    {"Arrows", STRVIEW_TEXT("scroll by 8 pixels (click the picture first)")},
    {"Page Up, Page Down", STRVIEW_TEXT("scroll by a screenful")},
    {"Home, End", STRVIEW_TEXT("go to the top, the bottom")},
    {"Ctrl+Home, Ctrl+End", STRVIEW_TEXT("go to the top-left, the bottom-right corner")},
}};

}  // namespace

std::span<const ScrollMove> scrollMoves(ScrollKey key, bool ctrl)
{
    // A key without a row of its own for Ctrl does with Ctrl what it does
    // without; every key has a row without.
    const KeyRule* found = nullptr;
    // A row that matches Ctrl exactly replaces a fallback found earlier: Ctrl+Home first takes
    // home's plain row, then its Ctrl row. Ctrl+Left keeps the plain row.
    for (const KeyRule& rule : kKeys)
        if (rule.key == key && (rule.ctrl == ctrl || !rule.ctrl) && (!found || rule.ctrl == ctrl))
            found = &rule;
    // The span points into the constant table, so it stays valid for the whole run.
    return {found->moves.data(), found->count};
}

std::span<const KeyHelp> scrollKeysHelp()
{
    return kHelp;
}

}  // namespace strview
