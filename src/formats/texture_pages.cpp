// SPDX-License-Identifier: MIT
#include "formats/texture_pages.h"

#include <charconv>
#include <cctype>

namespace strview {

namespace {

// A page number: decimal digits only, no sign, no spaces, and within int.
std::optional<int> pageNumber(std::string_view text)
{
    // Nine digits reach 999999999 at most, which fits a 32-bit int; longer text is refused even if
    // it is mostly leading zeros.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is no digit, so "3a" is caught by
    // `end`. It also accepts a leading minus, hence the test for one.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

char lower(char c)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

void requirePageSize(const std::filesystem::path& picture, int width, int height, int page, std::int64_t blockRows,
                     const std::filesystem::path& wad)
{
    // In a block of 600 rows page 2 holds 600 - 512 = 88, so only a 256 x 88 picture fits it.
    const int rows = rowsOfPage(page, blockRows);
    if (width != kPageSide || height != rows)
        throw Error::pageMismatch(picture, width, height, page, rows, wad);
}

Error noSuchPage(const std::filesystem::path& wad, int page, int pages)
{
    // Kept apart because the range below would otherwise read "0 to -1".
    if (pages == 0)
        return Error::notice(wad, "the block holds no page, so there is no page " + std::to_string(page));
    return Error::notice(wad, "there is no page " + std::to_string(page) + ": the block holds pages 0 to " +
                                  std::to_string(pages - 1));
}

std::optional<PageRange> parsePageRange(std::string_view text)
{
    // Splitting at the first dash leaves any other in the second half, where pageNumber() refuses
    // it: "2-5-7" gives "2" and "5-7". "-3" fails on its empty first half.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const std::optional<int> page = pageNumber(text);
        return page ? std::optional(PageRange{*page, *page}) : std::nullopt;
    }
    const std::optional<int> first = pageNumber(text.substr(0, dash));
    const std::optional<int> last = pageNumber(text.substr(dash + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    return PageRange{*first, *last};
}

std::optional<int> pageOfName(std::string_view stem)
{
    // The last "page", in any case, followed (after one separator at most)
    // by digits: "page-1", "page_01", "page 1", "page1". A second dash
    // would be a minus sign: "page--1" names no page, not page 1.
    for (std::size_t at = stem.size(); at-- > 0;) {
        // Too near the end for four letters; this also keeps the indexing below within the stem.
        if (at + 4 > stem.size())
            continue;
        // The scan runs backwards, so the first match is the last "page" and decides the result:
        // "page-3-page-x" gives nothing, not 3.
        if (lower(stem[at]) != 'p' || lower(stem[at + 1]) != 'a' || lower(stem[at + 2]) != 'g' ||
            lower(stem[at + 3]) != 'e')
            continue;
        std::size_t digits = at + 4;
        if (digits < stem.size() && (stem[digits] == '-' || stem[digits] == '_' || stem[digits] == ' '))
            ++digits;
        std::size_t end = digits;
        while (end < stem.size() && std::isdigit(static_cast<unsigned char>(stem[end])))
            ++end;
        // The digits end the name: "page-03" but not "page-03-old".
        if (end == digits || end != stem.size())
            return std::nullopt;
        // Still nothing if there are more than nine digits.
        return pageNumber(stem.substr(digits, end - digits));
    }
    return std::nullopt;
}

std::string pageNumberText(int page, int pages)
{
    int width = 2;
    // Widened for the highest page number, not the page count: 100 pages end at 99 and keep two
    // digits, 101 end at 100 and take three.
    for (int last = pages - 1; last >= 100; last /= 10)
        ++width;
    std::string number = std::to_string(page);
    // The test keeps the unsigned subtraction from wrapping when the number is already wider than
    // the padding.
    if (number.size() < static_cast<std::size_t>(width))
        number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    return number;
}

std::string pageFileStem(std::string_view stem, int page, int pages)
{
    return std::string(stem) + "-page-" + pageNumberText(page, pages);
}

}  // namespace strview
