// SPDX-License-Identifier: MIT
#pragma once
// A WAD's block is a stack of texture pages, 256 x 256 pixels each, page N
// holding rows 256 N to 256 N + 255. The last page of a block whose height is
// not a multiple of 256 holds fewer rows. strconv, the window and the GIMP
// plug-in take pages out and put them back by these numbers.

#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace strview {

inline constexpr int kPageSide = 256;

// Pages first to last, both included.
struct PageRange {
    int first = 0;
    int last = 0;

    int count() const noexcept { return last - first + 1; }
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

// The pages of a block of `rows` rows: a last page in part counts.
constexpr int pageCount(std::int64_t rows) noexcept
{
    return rows <= 0 ? 0 : static_cast<int>((rows + kPageSide - 1) / kPageSide);
}

constexpr int firstRowOfPage(int page) noexcept
{
    return page * kPageSide;
}

// The rows page `page` holds in a block of `rows` rows: 256, fewer for a last
// page in part, 0 past the end.
constexpr int rowsOfPage(int page, std::int64_t rows) noexcept
{
    const std::int64_t left = rows - std::int64_t{page} * kPageSide;
    return page < 0 || left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, kPageSide));
}

// The rows of a range of pages in a block of `rows` rows.
constexpr int rowsOfPages(const PageRange& range, std::int64_t rows) noexcept
{
    int total = 0;
    for (int page = range.first; page <= range.last; ++page)
        total += rowsOfPage(page, rows);
    return total;
}

// The one page rule, for strconv, the window and GIMP alike: a picture goes
// over page `page` of a block of `blockRows` rows only if it is exactly that
// page's size, 256 x rowsOfPage(). Otherwise Fault::pageMismatch, naming the
// picture's file (none: the clipboard's or a layer's), both sizes, the page
// and the WAD file `wad`.
void requirePageSize(const std::filesystem::path& picture, int width, int height, int page, std::int64_t blockRows,
                     const std::filesystem::path& wad);

// A page number past the last page of a WAD's block of `pages` pages, named
// with the pages the block holds.
Error noSuchPage(const std::filesystem::path& wad, int page, int pages);

// "3" or "2-5" (numbers from 0); nothing for anything else, a range running
// backwards included.
std::optional<PageRange> parsePageRange(std::string_view text);

// The page number a file's name carries: the digits after the last "page"
// in its stem ("level-page-07.png" is 7, "page3.bmp" is 3); nothing when the
// name carries none.
std::optional<int> pageOfName(std::string_view stem);

// "07": page `page` of a block of `pages` pages as its names write it,
// zero-padded so that the names sort (at least two digits).
std::string pageNumberText(int page, int pages);

// "level-page-07": the name --split-pages gives page `page` of a block of
// `pages` pages.
std::string pageFileStem(std::string_view stem, int page, int pages);

}  // namespace strview
