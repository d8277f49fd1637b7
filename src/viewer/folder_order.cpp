// SPDX-License-Identifier: MIT
#include "viewer/folder_order.h"

#include "formats/file_kind.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <algorithm>
#include <system_error>

namespace strview {

namespace {

bool isDigit(char c)
{
    // A plain range test takes any char, where std::isdigit has no defined result for the negative
    // values UTF-8 bytes can have.
    return c >= '0' && c <= '9';
}

// Letters of the Latin alphabet alike in either case; any other byte (UTF-8
// among them) as it is.
unsigned char folded(char c)
{
    // Unsigned, so that bytes from 0x80 up sort after the ASCII letters whether or not char is
    // signed.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// <0, 0, >0 as a comes before, with or after b.
int compareNatural(std::string_view a, std::string_view b)
{
    // Each name has its own position, since runs of digits equal in value can differ in length:
    // after "02" and "2" the two positions are one apart.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // A run of digits by its value: leading zeros don't count, then
            // the longer run is the larger number.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            // Without leading zeros, more digits mean a larger number: "page2" against "page10"
            // compares 1 digit with 2 and puts page2 first.
            if (i - startA != j - startB)
                return i - startA < j - startB ? -1 : 1;
            // Runs of the same length compare as text just as they do by value, and as nothing is
            // converted, no run is too long to compare.
            if (const int digits = a.substr(startA, i - startA).compare(b.substr(startB, j - startB)))
                return digits;
            // Both positions already stand past their runs. Runs of zeros alone, such as "0" and
            // "00", are empty by now and count as equal.
            continue;
        }
        if (folded(a[i]) != folded(b[j]))
            return folded(a[i]) < folded(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is the beginning of the other, as far as this order tells, and the shorter goes
    // first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code failed;
    // Asks the file system, so two spellings of one file's path match. When it can't tell, as when
    // the shown file has been deleted, the names decide; the callers compare only files listed
    // from the same folder.
    const bool same = std::filesystem::equivalent(a, b, failed);
    return failed ? a.filename() == b.filename() : same;
}

std::string number(std::size_t value)
{
    return std::to_string(value);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b)
{
    // The tie is broken by bytes so that sorting gives one fixed order: "Page2" and "page02"
    // compare as 0, then 'P' (0x50) goes before 'p' (0x70).
    const int order = compareNatural(a, b);
    // "Page2" and "page02" are the same to the eye; their bytes still tell them apart.
    return order != 0 ? order < 0 : a < b;
}

std::vector<std::filesystem::path> picturesInFolder(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::string, std::filesystem::path>> found;
    std::error_code failed;
    // An error ends the loop instead of throwing, and the pictures found up to then are kept.
    for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        const std::string name = fileNameOf(entry->path());
        if (name.empty() || name.front() == '.' || !kindOfName(entry->path()))
            continue;
        // An error code of its own: a file that vanishes during the listing is skipped, while
        // setting the loop's code would end the listing there.
        std::error_code notThere;
        if (!entry->is_regular_file(notThere))
            continue;
        found.emplace_back(name, entry->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    std::vector<std::filesystem::path> pictures;
    pictures.reserve(found.size());
    for (auto& [name, path] : found)
        pictures.push_back(std::move(path));
    return pictures;
}

FolderStep stepInFolder(const std::filesystem::path& shown, int direction)
{
    const std::vector<std::filesystem::path> pictures = picturesInFolder(shown.parent_path());
    const std::string shownName = fileNameOf(shown);
    // Found by file and not by name order, so the step starts from the right entry even if the
    // path is spelled differently.
    const auto at = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const std::filesystem::path& p) { return sameFile(p, shown); });
    std::ptrdiff_t next = 0;
    if (at != pictures.end()) {
        next = (at - pictures.begin()) + (direction > 0 ? 1 : -1);
    } else {
        // The shown file has gone (or is hidden): from where it would stand.
        const auto after = std::find_if(pictures.begin(), pictures.end(), [&](const std::filesystem::path& p) {
            return naturalLess(shownName, fileNameOf(p));
        });
        // The entry found is the first that sorts after the missing name. With page1 and page3
        // left and page2 gone it is index 1: Next takes 1, page3, and Previous takes 0, page1. If
        // none sorts after, Next lands one past the end.
        next = (after - pictures.begin()) - (direction > 0 ? 0 : 1);
    }
    // The index is signed so that a step before the first file shows as -1 and is caught here.
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(pictures.size()))
        return FolderStep{pictures[static_cast<std::size_t>(next)], {}};
    if (pictures.empty())
        return FolderStep{std::nullopt,
                          uiText(STRVIEW_TEXT("There are no pictures left in the folder of %1"), {shownName})};
    // Both tests are needed: one picture may be left while the shown file is gone, and then the
    // shown file is not the only one.
    if (pictures.size() == 1 && at != pictures.end())
        return FolderStep{std::nullopt, uiText(STRVIEW_TEXT("%1 is the only picture in its folder"), {shownName})};
    if (direction > 0)
        return FolderStep{std::nullopt, uiText(STRVIEW_TEXT("%1 is the last of the %2 pictures in its folder"),
                                               {shownName, number(pictures.size())})};
    return FolderStep{std::nullopt, uiText(STRVIEW_TEXT("%1 is the first of the %2 pictures in its folder"),
                                           {shownName, number(pictures.size())})};
}

std::string placeInFolderText(std::size_t place, std::size_t count)
{
    return uiText(STRVIEW_TEXT("%1 of %2"), {number(place), number(count)});
}

std::optional<FolderPlace> placeInFolder(const std::filesystem::path& file)
{
    // Listed afresh at each call, so place and count follow files added or removed meanwhile.
    const std::vector<std::filesystem::path> pictures = picturesInFolder(file.parent_path());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (sameFile(pictures[i], file))
            return FolderPlace{i + 1, pictures.size()};
    return std::nullopt;
}

}  // namespace strview
