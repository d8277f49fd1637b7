// SPDX-License-Identifier: MIT
#pragma once
// The absolute form of a path that Windows' wide file calls take at any
// length: up to MAX_PATH as it is; longer as "\\?\C:\..." (or
// "\\?\UNC\server\share\..."), which the calls take up to 32,767 characters
// long whether or not the system was told to allow long paths. Windows only.

#include <filesystem>
#include <string>

namespace strview {

std::wstring systemPath(const std::filesystem::path& path);

}  // namespace strview
