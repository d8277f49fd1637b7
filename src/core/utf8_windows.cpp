// SPDX-License-Identifier: MIT
#include "core/utf8_windows.h"

#include <windows.h>

namespace strview {

std::string toUtf8(std::wstring_view wide)
{
    // The system call refuses a length of zero, so empty text is answered here.
    if (wide.empty())
        return {};
    // Measures only: as the length is given, n counts no closing null, and U+00E9 alone gives 2.
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

std::wstring fromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // With no flags set, malformed bytes become U+FFFD instead of failing; a failed call gives 0,
    // hence empty text.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

}  // namespace strview
