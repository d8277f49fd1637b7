// SPDX-License-Identifier: MIT
#pragma once
// The files that the operands of --to and --info stand for: a file for
// itself, a folder for the files in it that strconv reads (and, walking down,
// those of its sub-folders), in name order so that runs and outputs repeat.

#include "core/errors.h"
#include "formats/file_kind.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview::cli {

struct InputFile {
    std::filesystem::path path;
    // Where its output goes under -o DIR: its name, after the sub-folders
    // between it and the folder given.
    std::filesystem::path relative;
    bool fromFolder = false;     // found in a folder, not named
    std::optional<Error> fault;  // a folder that could not be read
};

// Files named are taken as they are, whatever their kind: they fail later if
// strconv can't read them. In folders, only regular files with the
// extensions of strconv's formats are taken; sub-folders when `recursive`,
// except `skipFolder` (the output folder, so that a second run doesn't take
// the first one's outputs) and links to folders (which could loop).
// With `onlyKind` (--from), a folder gives only its files of that kind.
std::vector<InputFile> listInputs(const std::vector<std::filesystem::path>& operands, bool recursive,
                                  const std::optional<std::filesystem::path>& skipFolder,
                                  std::optional<FileKind> onlyKind = std::nullopt);

}  // namespace strview::cli
