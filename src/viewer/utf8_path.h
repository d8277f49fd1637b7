// SPDX-License-Identifier: MIT
#pragma once
// File names inside the window's rules are UTF-8 (core/path_text.h makes
// paths of them and back, on every system, never through the locale's
// narrow encoding).

#include "core/path_text.h"

#include <filesystem>
#include <string>

namespace strview {

// The file's name without its folder.
inline std::string fileNameOf(const std::filesystem::path& path)
{
    return utf8Name(path.filename());
}

}  // namespace strview
