// SPDX-License-Identifier: MIT
#include "core/long_path_windows.h"

#include <windows.h>

namespace strview {

namespace {

// A folder's own limit is 12 characters shorter than a file's (room for an
// 8.3 name in it), so this margin covers making one too.
constexpr std::size_t kShortEnough = MAX_PATH - 12;

bool alreadyLong(const std::wstring& path)
{
    return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
}

}  // namespace

std::wstring systemPath(const std::filesystem::path& path)
{
    const std::wstring& given = path.native();
    if (alreadyLong(given))
        return given;
    // Whole, always: a name relative to the current folder makes some calls
    // look for "the folder it is in" and find none (ReplaceFileW under wine),
    // and a short relative name may be a long path. "\\?\" turns off every
    // rewriting of the name, so the name it takes must be plain: absolute,
    // backslashes only, no "." or "..".
    std::wstring full(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return given;  // the call that follows fails with the reason
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    if (full.size() < kShortEnough)
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace strview
