// SPDX-License-Identifier: MIT
#pragma once
// A word of a Windows command line, quoted so that the program reading it
// (CommandLineToArgvW's rules, which the C run time follows too) takes it
// apart again as it was: in double quotes, a quote escaped by a backslash,
// and backslashes doubled only where a quote follows them. Header-only, so
// that the test helpers built on their own (tests/windows) share it.

#include <cstddef>
#include <string>

namespace strview {

inline std::wstring commandLineWord(const std::wstring& word)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace strview
