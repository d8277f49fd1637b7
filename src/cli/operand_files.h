// SPDX-License-Identifier: MIT
#pragma once
// The files a command-line operand names, as UTF-8 text. A POSIX shell has
// expanded wildcards before strconv starts; cmd.exe and PowerShell hand them
// over as typed, so on Windows strconv expands them itself, as the shell
// would have (operand_files_posix.cpp, operand_files_windows.cpp).

#include <filesystem>
#include <string_view>
#include <vector>

namespace strview::cli {

// The operand as one file on POSIX systems. On Windows, the names that match
// `*` and `?` in its last part (any case), in name order, each with the
// folder part as typed (`levels\*.str` gives `levels\a.str`...), hidden files
// left out as a shell leaves out dot files; the operand itself when it has no
// wildcard, starts with `-`, or matches nothing, so the error names what was
// typed.
std::vector<std::filesystem::path> operandFiles(std::string_view word);

}  // namespace strview::cli
