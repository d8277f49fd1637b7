// SPDX-License-Identifier: MIT
#include "cli/operand_files.h"

#include "core/utf8_windows.h"

#include <algorithm>
#include <string>
#include <windows.h>

namespace strview::cli {

namespace {

std::vector<std::wstring> expandWildcards(const std::wstring& pattern)
{
    const auto lastSeparator = pattern.find_last_of(L"\\/:");
    const std::size_t nameStart = lastSeparator == std::wstring::npos ? 0 : lastSeparator + 1;
    if (pattern.empty() || pattern[0] == L'-' || pattern.find_first_of(L"*?", nameStart) == std::wstring::npos)
        return {pattern};
    // A wildcard in a folder's part (levels*\a.str) is taken as typed.
    if (nameStart > 0 && pattern.find_first_of(L"*?") < nameStart)
        return {pattern};

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {pattern};
    do {
        const std::wstring name = found.cFileName;
        // Hidden files (such as a temporary file being written) are left out,
        // as a POSIX shell leaves out names starting with a dot.
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || name[0] == L'.')
            continue;
        names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (names.empty())
        return {pattern};
    // Name order, as the shell gives it, whatever the file system's order.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                      TRUE) == CSTR_LESS_THAN;
    });
    const std::wstring folder = pattern.substr(0, nameStart);
    for (auto& name : names)
        name = folder + name;
    return names;
}

}  // namespace

std::vector<std::filesystem::path> operandFiles(std::string_view word)
{
    std::vector<std::filesystem::path> files;
    for (std::wstring& name : expandWildcards(fromUtf8(word)))
        files.emplace_back(std::move(name));
    return files;
}

}  // namespace strview::cli
