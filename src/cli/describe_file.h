#pragma once
// strconv --info: one line about a file, from its reader's look at it.

#include "formats/file_kind.h"

#include <filesystem>
#include <string>

namespace strview::cli {

// One line about a file, its fields separated by tabs: the name, the format,
// the width, the height and the pixel form; for an STR file also the number
// of its words with bit 15 set, for a WAD file the number of entries, the
// offset of the pixel block and its size in bytes. Failures name the file.
std::string describeFile(const std::filesystem::path& path, FileKind kind);

}  // namespace strview::cli
