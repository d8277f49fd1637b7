// SPDX-License-Identifier: MIT
#pragma once
// Standard output as --info, --help and --version write it: every write is
// checked, so that a full disk or a closed pipe is an error on standard error
// and exit status 1, never a silent success.

#include <string_view>

namespace strview::cli {

// Writes the text and flushes it; false (and the failure told on standard
// error, once) when it didn't all go out, now or before.
bool writeStandardOutput(std::string_view text);

// Flushes and closes standard output at the end of the program; false, told
// once, when that or any earlier write failed.
bool closeStandardOutput();

}  // namespace strview::cli
