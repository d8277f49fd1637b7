#pragma once
// File names inside the window's rules are UTF-8; a path is made from them
// and read back as UTF-8 on every system (wide on Windows, bytes elsewhere),
// never through the locale's narrow encoding.

#include <filesystem>
#include <string>
#include <string_view>

namespace strview {

inline std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The file's name without its folder.
inline std::string fileNameOf(const std::filesystem::path& path)
{
    return utf8Of(path.filename());
}

}  // namespace strview
