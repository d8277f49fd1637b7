#pragma once
// What strconv does to one file, on the formats' own readers and writers
// (src/convert), with the refusals that belong to the command line: an
// existing output is replaced only when asked, and never by itself. Failures
// are Errors that name the file at fault.

#include "formats/file_kind.h"

#include <filesystem>
#include <string>

namespace strview::cli {

// Converts one file into another of the given kind. An existing output is
// replaced only when `force` is set.
void convertFile(const std::filesystem::path& input, FileKind inputKind, const std::filesystem::path& output,
                 FileKind outputKind, bool force);

// Writes a picture over the pixel block of an existing WAD file, with every
// check of Save in WAD: a picture that doesn't fit is refused and the file
// left untouched.
void putIntoWad(const std::filesystem::path& target, const std::filesystem::path& picture, FileKind pictureKind);

// One line about a file, from its header alone, its fields separated by
// tabs: the name, the format, the width, the height and the pixel form; for a
// WAD file also the number of entries, the offset of the pixel block and its
// size in bytes.
std::string describeFile(const std::filesystem::path& path, FileKind kind);

}  // namespace strview::cli
