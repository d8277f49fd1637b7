// SPDX-License-Identifier: MIT
#pragma once
// The file a file manager names: a path (%i in a thumbnailer entry) or a
// file: URI (%u), whose escapes are undone. Any other URI is refused: the
// thumbnailer reads local files only, and never fetches anything.

#include <filesystem>
#include <optional>
#include <string_view>

namespace strview::thumbnail {

// The local path an argument names; nothing for a URI of another scheme or
// host, or one with a broken escape.
std::optional<std::filesystem::path> localPathOf(std::string_view argument);

}  // namespace strview::thumbnail
