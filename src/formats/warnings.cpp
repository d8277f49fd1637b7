// SPDX-License-Identifier: MIT
#include "formats/warnings.h"

#include "core/errors.h"
#include "core/path_text.h"

namespace strview {

// Puts each change into a sentence and, but for partialPage, records it through add, which keeps
// it twice: in lines_ with the file's name and in texts_ without. With failsAs_ set, add throws
// before either list grows, so the warning that failed is in neither.
void Warnings::add(const std::filesystem::path& file, const std::string& what, bool failsWhenStrict)
{
    if (failsAs_ && failsWhenStrict)
        throw Error::notice(file, what + " (" + *failsAs_ + ")");
    lines_.push_back(utf8Name(file) + ": warning: " + what);
    texts_.push_back(what);
}

void Warnings::columnsChanged(const std::filesystem::path& file, int width, int strWidth)
{
    const std::string wide = "the picture is " + std::to_string(width) + (width == 1 ? " pixel" : " pixels") + " wide";
    // Columns count from 0, so a width of 700 against 640 keeps 0 to 639 and names 640 as the
    // first one cut. An equal width would be told as padded, so call this only when they differ.
    if (width > strWidth)
        add(file, wide + "; its columns from " + std::to_string(strWidth) + " on are cut off");
    else
        add(file, wide + "; it is padded with white to " + std::to_string(strWidth));
}

void Warnings::partialRowDropped(const std::filesystem::path& file, std::uint64_t bytes)
{
    add(file, "the last " + std::to_string(bytes) + (bytes == 1 ? " byte makes" : " bytes make") +
                  " no whole row and " + (bytes == 1 ? "is" : "are") + " dropped");
}

void Warnings::rowsMissing(const std::filesystem::path& file, int missing, int height, bool asColourZero)
{
    add(file, "the pixel data stop short: " + std::to_string(missing) + " of " + std::to_string(height) +
                  " rows are missing and read as " + (asColourZero ? "colour 0" : "black"));
}

void Warnings::topBitDropped(const std::filesystem::path& file, std::uint64_t words, FileKind to)
{
    add(file, "bit 15 is set in " + std::to_string(words) + (words == 1 ? " word" : " words") + ", which " +
                  formatName(to) + " files can't hold; it is dropped");
}

void Warnings::partialPage(const std::filesystem::path& file, int page, int rows)
{
    // Appended directly, not through add, so failsAs_ never makes it throw and texts_ doesn't get
    // it: the indexes of the two lists needn't match.
    lines_.push_back(utf8Name(file) + ": page " + std::to_string(page) + " holds " + std::to_string(rows) +
                     (rows == 1 ? " row" : " rows") + ": the block ends inside it");
}

}  // namespace strview
