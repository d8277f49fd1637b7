#pragma once
// What strconv does to one file, on the formats' own readers and writers, so
// that every output is the file the window would write: the input opened as
// Open Str, Open WAD or Open Bitmap open it, the output saved as Save as Str,
// Save as Bitmap or Save in WAD save it. Failures are FileFaults that name
// the file at fault.

#include "convert/conversion.h"
#include "formats/file_kind.h"
#include "core/picture.h"

#include <filesystem>
#include <string>

namespace strview::cli {

// The whole picture of a file of any kind.
Picture readPicture(const std::filesystem::path& path, FileKind kind);

// Converts one file into another of the given kind, streaming where the pair
// of kinds allows. An existing output is replaced only when `force` is set.
void convertFile(const std::filesystem::path& input, FileKind inputKind, const std::filesystem::path& output,
                 FileKind outputKind, bool force, const ConversionOptions& options = {});

// Writes a picture over the pixel block of an existing WAD file, all or nothing,
// with every check of Save in WAD: a picture that doesn't fit is refused and
// the file left untouched. A target that is no WAD file is refused with a
// message that shows the order of the arguments, and says so when they look
// swapped (the picture is the WAD file).
void putIntoWad(const std::filesystem::path& target, const std::filesystem::path& picture, FileKind pictureKind,
                const ConversionOptions& options = {});

// One line about a file, its fields separated by tabs: the name, the format,
// the width, the height and the pixel form; for an STR file also the number
// of its words with bit 15 set, for a WAD file the number of entries, the
// offset of the pixel block and its size in bytes.
std::string describeFile(const std::filesystem::path& path, FileKind kind);

}  // namespace strview::cli
