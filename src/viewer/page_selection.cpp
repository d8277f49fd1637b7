// SPDX-License-Identifier: MIT
#include "viewer/page_selection.h"

#include "formats/texture_pages.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <algorithm>
#include <cstdlib>

namespace strview {

std::optional<int> pageAtViewPoint(const Zoom& zoom, Point viewPoint, Size pictureSize)
{
    const int x = zoom.pictureAt(viewPoint.x);
    const int y = zoom.pictureAt(viewPoint.y);
    if (x < 0 || y < 0 || x >= pictureSize.width || y >= pictureSize.height)
        return std::nullopt;
    // Row 600 gives page 2. The test above keeps y from being negative, as -1 / 256 would round to
    // page 0.
    return y / kPageSide;
}

bool isClick(Point pressed, Point released, int dragDistance)
{
    // Strictly less: with a dragDistance of 10, moving 6 across and 3 down is a click, 6 and 4 a
    // drag.
    return std::abs(released.x - pressed.x) + std::abs(released.y - pressed.y) < dragDistance;
}

Rect pageOutline(const Zoom& zoom, int page, Size pictureSize)
{
    const int rows = rowsOfPage(page, pictureSize.height);
    if (rows == 0 || pictureSize.width <= 0)
        return {};
    // As the grid places a page's first screen row and column: the first
    // whose picture pixel is the page's own.
    const std::int64_t top = zoom.scaled(std::int64_t{firstRowOfPage(page)});
    // Scales the end row itself rather than the page's height, so rounding leaves no gap or
    // overlap between neighbouring pages' outlines.
    const std::int64_t bottom = zoom.scaled(std::int64_t{firstRowOfPage(page)} + rows);
    const std::int64_t right = zoom.scaled(std::min(pictureSize.width, kPageSide));
    return Rect{0, static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom - top)};
}

std::vector<Fill> outlineFills(Rect outline)
{
    std::vector<Fill> fills;
    const auto ring = [&fills](Rect r, Bgr colour) {
        if (r.width <= 0 || r.height <= 0)
            return;
        // The last row inside the ring: top 10 and height 5 give 14.
        const int bottom = r.top + r.height - 1;
        const int right = r.left + r.width - 1;
        fills.push_back({{r.left, r.top, r.width, 1}, colour});
        fills.push_back({{r.left, bottom, r.width, 1}, colour});
        fills.push_back({{r.left, r.top, 1, r.height}, colour});
        fills.push_back({{right, r.top, 1, r.height}, colour});
    };
    ring(outline, kOutlineColour);
    // One pixel in on every side; an outline at most 2 pixels wide or high leaves this ring no
    // size, and it is dropped.
    ring(Rect{outline.left + 1, outline.top + 1, outline.width - 2, outline.height - 2}, kOutlineEdgeColour);
    return fills;
}

bool PageSelection::set(std::optional<int> page)
{
    // Compared before page_ is overwritten; setting the same page again gives false.
    const bool changed = page != page_;
    page_ = page;
    return changed;
}

bool PageSelection::click(const Zoom& zoom, Point viewPoint, Size pictureSize, bool stackedPages, bool gridShown)
{
    if (!gridShown || !stackedPages)
        return clear();
    // A point outside the picture gives no page, so such a click clears the selection.
    return set(pageAtViewPoint(zoom, viewPoint, pictureSize));
}

bool PageSelection::gridShown(bool shown)
{
    return shown ? false : clear();
}

bool PageSelection::pictureShown(const std::filesystem::path& file, Size pictureSize, bool stackedPages)
{
    // Taken before file_ changes, which it does even if the selection is then cleared, so that the
    // next call compares with this file.
    const bool sameFile = file == file_;
    file_ = file;
    // The test of page_ must come before *page_ is read. If a block shrinks from 1024 rows to 512,
    // page 2 is gone and the selection with it.
    if (!sameFile || !stackedPages || !page_ || rowsOfPage(*page_, pictureSize.height) == 0)
        return clear();
    return false;
}

bool PageSelection::select(int page, Size pictureSize, bool stackedPages)
{
    // Unlike a click that misses, a refused page leaves the present selection as it was.
    if (!stackedPages || rowsOfPage(page, pictureSize.height) == 0)
        return false;
    return set(page);
}

bool PageSelection::clear()
{
    return set(std::nullopt);
}

bool isPageCommand(CommandId id)
{
    switch (id) {
    case CommandId::exportPage:
    case CommandId::replacePage:
    case CommandId::copyPage:
    case CommandId::pastePage:
    case CommandId::editPage:
    case CommandId::goToPage: return true;
    default: return false;
    }
}

bool pageCommandEnabled(CommandId id, const PageCommandState& state)
{
    if (!isPageCommand(id))
        return true;
    // Decided before the test below, which would demand a selected page.
    if (id == CommandId::goToPage)
        return state.wadShown;
    if (!state.wadShown || !state.selected)
        return false;
    return id != CommandId::pastePage || state.clipboardHasImage;
}

std::string selectedPageText(int page, int blockRows)
{
    const int rows = rowsOfPage(page, blockRows);
    // In a block of 600 rows, page 2 has 600 - 512 = 88. A page outside the block has 0 and gets
    // the plain text.
    if (rows > 0 && rows < kPageSide)
        return uiText(STRVIEW_TEXT("page %1 selected (%2 of 256 rows)"), {std::to_string(page), std::to_string(rows)});
    return uiText(STRVIEW_TEXT("page %1 selected"), {std::to_string(page)});
}

std::string goToPageTitle()
{
    return uiText(STRVIEW_TEXT("Go to Page"));
}

std::string goToPageQuestion(int last)
{
    return uiText(STRVIEW_TEXT("Page (0 to %1):"), {std::to_string(last)});
}

std::filesystem::path exportedPageName(const std::filesystem::path& wad, int page, int blockRows)
{
    // The .bmp ending is one that exportPage accepts.
    return pathFromUtf8(pageFileStem(utf8Name(wad.stem()), page, pageCount(blockRows)) + ".bmp");
}

}  // namespace strview
