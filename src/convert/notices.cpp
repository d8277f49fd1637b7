#include "convert/notices.h"

#include "core/path_text.h"

namespace strview {

namespace {

// "BMP", "PNG", "STR", "WAD": the names people give the formats.
std::string formatName(FileKind kind)
{
    std::string name(extensionOf(kind));
    for (char& c : name)
        c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string article(FileKind kind) { return kind == FileKind::str ? "an " : "a "; }

constexpr const char* kIntoWadOrder = "strconv --into-wad WAD PICTURE takes the WAD file first";

}  // namespace

void Warnings::add(const std::filesystem::path& file, const std::string& what, bool failsWhenStrict)
{
    if (strict_ && failsWhenStrict)
        throw Error::notice(file, what + " (--strict)");
    lines_.push_back(utf8Name(file) + ": warning: " + what);
}

void Warnings::columnsChanged(const std::filesystem::path& file, int width, int strWidth)
{
    const std::string wide = "the picture is " + std::to_string(width) + (width == 1 ? " pixel" : " pixels") + " wide";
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
    lines_.push_back(utf8Name(file) + ": page " + std::to_string(page) + " holds " + std::to_string(rows) +
                     (rows == 1 ? " row" : " rows") + ": the block ends inside it");
}

Error looksLikeAnother(const std::filesystem::path& file, FileKind found, FileKind named)
{
    return Error::notice(file,
                         "looks like " + article(found) + formatName(found) + " file; give --from " +
                     std::string(extensionOf(named)) + " to convert it as " + article(named) + formatName(named));
}

Error notAWad(const std::filesystem::path& target, std::optional<FileKind> instead)
{
    const std::string why = instead ? "it is " + article(*instead) + formatName(*instead) + " file"
                                    : "its table does not walk to a pixel block inside it";
    return Error::notice(target, "not a WAD file (" + why + "); " + kIntoWadOrder);
}

Error argumentsSwapped(const std::filesystem::path& target, const std::filesystem::path& picture)
{
    return Error::notice(target,
                         "not a WAD file, while " + utf8Name(picture) + " is one: the arguments look swapped; " +
                     kIntoWadOrder);
}

Error noSuchPage(const std::filesystem::path& wad, int page, int pages)
{
    if (pages == 0)
        return Error::notice(wad, "the block holds no page, so there is no page " + std::to_string(page));
    return Error::notice(wad, "there is no page " + std::to_string(page) + ": the block holds pages 0 to " +
                                  std::to_string(pages - 1));
}

Error pageMismatch(const std::filesystem::path& picture, int width, int height, int page, int pageRows,
                   const std::filesystem::path& wad)
{
    return Error::notice(picture, "The picture is " + std::to_string(width) + " x " + std::to_string(height) +
                                      " pixels, but page " + std::to_string(page) + " of " + utf8Name(wad) +
                                      " holds 256 x " + std::to_string(pageRows));
}

Error pageTwice(const std::filesystem::path& picture, int page, const std::filesystem::path& first)
{
    return Error::notice(picture, "page " + std::to_string(page) + " comes from " + utf8Name(first) + " already");
}

Error noPageInName(const std::filesystem::path& picture)
{
    return Error::notice(picture, "its name carries no page number (name page files as --split-pages does: "
                                  "level-page-03.png)");
}

Error overBudget(const Error& refusal)
{
    return Error::notice(refusal.path(), refusal.message() + "; --any-size converts it all the same");
}

Error outputExists(const std::filesystem::path& output)
{
    return Error::notice(output, "File exists (use -f to replace it)");
}

Error sameOutput(const std::filesystem::path& input, FileKind kind, const std::filesystem::path& first,
                 FileKind firstKind, const std::filesystem::path& output)
{
    return Error::notice(input, "Another input, " + utf8Name(first) + ", has the same output, " + utf8Name(output) +
                                    " (give --from " + std::string(extensionOf(firstKind)) + " or --from " +
                                    std::string(extensionOf(kind)) + " to convert one kind only)");
}

}  // namespace strview
