// SPDX-License-Identifier: MIT
#pragma once
// The texture page a person picks in a WAD's block: with the page grid on, a
// click on the picture selects the page under it, which the view outlines
// and the status bar names; a click elsewhere, the grid turned off or another
// file shown clears it. The page commands of the view's menu (Export Page...,
// Replace Page..., Copy Page, Paste Page) work on the selected page.

#include "core/pixel_form.h"
#include "viewer/commands.h"
#include "viewer/geometry.h"
#include "viewer/zoom.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview {

// The page of a block `pictureSize` large under a point of the view at a
// zoom; nothing where the point lies outside the picture.
std::optional<int> pageAtViewPoint(const Zoom& zoom, Point viewPoint, Size pictureSize);

// Whether a press and a release of the button (screen places) make a click
// rather than a drag: the pointer moved less than `dragDistance` (Manhattan).
bool isClick(Point pressed, Point released, int dragDistance);

// Where a page lies on screen at a zoom: the view draws its 2-pixel outline
// just inside this rectangle's edge, over the page's own pixels and over no
// other page's. Empty for a page the picture does not hold.
Rect pageOutline(const Zoom& zoom, int page, Size pictureSize);

// A rectangle of the screen filled with one colour.
struct Fill {
    Rect place;
    Bgr colour;
    friend bool operator==(const Fill&, const Fill&) = default;
};

// The outline's colours: yellow, edged inside with black, clear on light and
// dark textures alike, and no colour key of theirs.
inline constexpr Bgr kOutlineColour{.b = 0, .g = 255, .r = 255};
inline constexpr Bgr kOutlineEdgeColour{.b = 0, .g = 0, .r = 0};

// The one-pixel lines that draw an outline (pageOutline) on screen: the
// outer ring in kOutlineColour, the ring inside it in kOutlineEdgeColour
// where there is room for one; top, bottom, left, right each.
std::vector<Fill> outlineFills(Rect outline);

class PageSelection {
public:
    const std::optional<int>& page() const noexcept { return page_; }

    // A click at a view point: selects the page under it when the grid is
    // on and the shown picture is a block of pages; clears the selection
    // otherwise. Whether the selection changed.
    bool click(const Zoom& zoom, Point viewPoint, Size pictureSize, bool stackedPages, bool gridShown);
    // The grid turned on or off: off clears the selection.
    bool gridShown(bool shown);
    // A picture shown: the same file again (F5, Follow file changes, a page
    // written) keeps the page while its block still holds it; any other
    // file clears it.
    bool pictureShown(const std::filesystem::path& file, Size pictureSize, bool stackedPages);
    // Go to Page: selects page `page` of a block of pages; nothing for a page
    // the block does not hold.
    bool select(int page, Size pictureSize, bool stackedPages);
    bool clear();

private:
    bool set(std::optional<int> page);

    std::optional<int> page_;
    std::filesystem::path file_;
};

// Whether a page command may run: a WAD shown, a page of it selected (but
// for Go to Page), and for Paste Page an image on the clipboard. Commands that are no page
// command are always enabled.
struct PageCommandState {
    bool wadShown = false;
    std::optional<int> selected;
    bool clipboardHasImage = false;
};
bool isPageCommand(CommandId id);
bool pageCommandEnabled(CommandId id, const PageCommandState& state);

// The status bar's name of the selected page: "page 3 selected", and for a
// last page the block holds in part, its rows: "page 2 selected (88 of 256
// rows)".
std::string selectedPageText(int page, int blockRows);

// Go to Page's dialog: its title and its question, for a block of pages 0
// to `last`.
std::string goToPageTitle();
std::string goToPageQuestion(int last);

// The name Export Page offers: "level-page-03.bmp" for page 3 of level.wad,
// as strconv --split-pages names its files.
std::filesystem::path exportedPageName(const std::filesystem::path& wad, int page, int blockRows);

}  // namespace strview
