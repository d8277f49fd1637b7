// SPDX-License-Identifier: MIT
#include "convert/notices.h"

#include "core/path_text.h"

namespace strview {

namespace {

std::string article(FileKind kind)
{
    return kind == FileKind::str ? "an " : "a ";
}

constexpr const char* kIntoWadOrder = "strconv --into-wad WAD PICTURE takes the WAD file first";

}  // namespace

Error looksLikeAnother(const std::filesystem::path& file, FileKind found, FileKind named)
{
    return Error::notice(file, "looks like " + aFileOf(found) + "; give --from " + std::string(extensionOf(named)) +
                                   " to convert it as " + article(named) + formatName(named));
}

Error notAWad(const std::filesystem::path& target, std::optional<FileKind> instead)
{
    const std::string why =
        instead ? "it is " + aFileOf(*instead) : "its table does not walk to a pixel block inside it";
    return Error::notice(target, "not a WAD file (" + why + "); " + kIntoWadOrder);
}

Error argumentsSwapped(const std::filesystem::path& target, const std::filesystem::path& picture)
{
    return Error::notice(target, "not a WAD file, while " + utf8Name(picture) +
                                     " is one: the arguments look swapped; " + kIntoWadOrder);
}

Error pageTwice(const std::filesystem::path& picture, int page, const std::filesystem::path& first)
{
    return Error::notice(picture, "page " + std::to_string(page) + " comes from " + utf8Name(first) + " already");
}

Error noPageInName(const std::filesystem::path& picture)
{
    return Error::notice(picture,
                         "its name carries no page number (name page files as --split-pages does: "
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
    // The error is pinned on the later input; the first is named only in the text. Both kinds are
    // offered, since either choice of --from can end the clash.
    return Error::notice(input, "Another input, " + utf8Name(first) + ", has the same output, " + utf8Name(output) +
                                    " (give --from " + std::string(extensionOf(firstKind)) + " or --from " +
                                    std::string(extensionOf(kind)) + " to convert one kind only)");
}

}  // namespace strview
