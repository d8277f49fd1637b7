// SPDX-License-Identifier: MIT
#pragma once
// What the window says outside the status bar's account of the picture: the
// error box's texts, the window's title and the status bar's messages.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace strview {

// The program file's name without its folder, cut at its first full stop,
// first letter as it is and the rest in lower case: "/opt/StrView.Beta" -> "Strview".
std::string applicationTitle(const std::filesystem::path& programFile);

// A message ending in a character above the full stop gets one appended
// ("File not found" -> "File not found."); one ending in ".", ")" or "!" doesn't.
std::string withFullStop(std::string_view message);

// The window's title with a picture shown: "big.str - Strview".
std::string titleWithFile(const std::filesystem::path& shown, std::string_view applicationTitle);

// The text of a failure as the error box shows it (before its full stop):
// the exception's own message, "Out of memory" for memory that ran out. A
// message that doesn't name its file (any but the window's messages of old
// and the notices, which name theirs) has the file's name first:
// "level.wad: The picture is ...", "level.wad is being written by another
// program".
std::string failureText(const std::exception_ptr& failure);

// A drop the window does not open.
std::string dropRefusedText();
// A file named on the command line that the window does not open, and the
// start of the box of one that failed to open.
std::string namedRefusedText(const std::filesystem::path& named);
std::string namedFailedPrefix(const std::filesystem::path& named);
// The status bar, after a followed file failed to reload.
std::string notReloadedText(const std::filesystem::path& file, std::string_view failure);
// The status bar, once a run, when the picture would fit if the view filled the window.
std::string fillTheWindowHint();
// The status bar, while a followed file is held back as half-written.
std::string waitingForFileText(const std::filesystem::path& file);

}  // namespace strview
