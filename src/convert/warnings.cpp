/*
 * Turns the stray bytes and missing rows a reader counted into warnings for the caller's sink, and
 * words a single warning as text for showing.
 */
#include "convert/warnings.h"

namespace strview {

namespace {

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

std::string warningText(const Warning& warning)
{
    std::string text = warning.file.string() + ": warning: ";
    switch (warning.kind) {
    case WarningKind::partialStrRow:
        text += "partial last STR row dropped (" + plural(warning.count, "byte", "bytes") +
                " after the last whole row of 1280)";
        break;
    case WarningKind::rowsMissing:
        text += "rows missing: the pixel data stop " + plural(warning.count, "row", "rows") +
                " short; they read as zero (black, or colour 0)";
        break;
    }
    return text;
}

void warnOfInput(const PictureInfo& info, const std::filesystem::path& file, WarningSink& sink)
{
    // The two tests are independent, so one input can raise both warnings, stray bytes first. A
    // zero count raises none, and the cast below sees only positive row counts.
    if (info.strayBytes > 0)
        sink.warn({WarningKind::partialStrRow, file, info.strayBytes});
    if (info.missingRows > 0)
        sink.warn({WarningKind::rowsMissing, file, static_cast<std::uint64_t>(info.missingRows)});
}

}  // namespace strview
