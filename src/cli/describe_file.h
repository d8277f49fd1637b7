// SPDX-License-Identifier: MIT
#pragma once
// strconv --info: one line about a file, from its reader's look at it.

#include "formats/file_kind.h"

#include <filesystem>
#include <string>

namespace strview::cli {

// One line about a file, its fields separated by tabs: the name, the format,
// the width, the height and the pixel form; for a file whose picture is a
// block among other bytes (WAD) the number of table entries, the offset of the
// block and its size in bytes; for one whose pixels carry bits beyond their
// colour (STR) the number of pixels that carry some. Failures name the file.
std::string describeFile(const std::filesystem::path& path, FileKind kind);

}  // namespace strview::cli
