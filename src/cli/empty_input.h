#pragma once
// An STR file shorter than a row, or a WAD file whose block holds no row,
// opens as a picture of no rows, which BMP and PNG files can't hold. The
// writer finds that out while making the output, but the fault is the
// input's: a user with a folder of files must be told which input to look at.

#include "formats/file_kind.h"

#include <filesystem>

namespace strview::cli {

// Throws FileFault(input, "There is no picture to save") when the input
// has no rows and the output's format needs at least one.
void refuseEmptyInput(const std::filesystem::path& input, FileKind inputKind, FileKind outputKind);

}  // namespace strview::cli
