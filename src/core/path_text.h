// SPDX-License-Identifier: MIT
#pragma once
// File names as UTF-8 text, on every system. Messages, the command line and
// --info speak UTF-8; a path made from a plain string would take it in the
// system's narrow encoding, which on Windows is not UTF-8, so names go in and
// out through these two.

#include <filesystem>
#include <string>
#include <string_view>

namespace strview {

inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace strview
