// SPDX-License-Identifier: MIT
#pragma once
// Windows' wide text and the program's UTF-8, converted at the system's
// boundary (command line, file names, messages). Windows only.

#include <string>
#include <string_view>

namespace strview {

std::string toUtf8(std::wstring_view wide);
std::wstring fromUtf8(std::string_view utf8);

}  // namespace strview
