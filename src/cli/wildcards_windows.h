#pragma once
// cmd.exe and PowerShell hand wildcards to the program as typed: strconv
// expands them itself, as a POSIX shell would have. Windows only.

#include <string>
#include <vector>

namespace strview::cli {

// The names that match `pattern` (`*` and `?` in its last part, any case),
// in name order, each with the folder part as typed (`levels\*.str` gives
// `levels\a.str`...); the pattern itself when it has no wildcard, starts
// with `-`, or matches nothing, so the error names what was typed.
std::vector<std::wstring> expandWildcards(const std::wstring& pattern);

}  // namespace strview::cli
