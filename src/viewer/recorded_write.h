// SPDX-License-Identifier: MIT
#pragma once
// Each write the window makes goes through here, so that it becomes a step
// of the undo history (viewer/undo_history.h) named after its command, and
// what the status bar says after it tells when the history dropped steps to
// make room or could keep none.

#include "viewer/undo_history.h"

#include <filesystem>
#include <functional>
#include <string>

namespace strview {

// A command's name in the steps: its caption without its access key or dots
// ("Re&place Page..." is "Replace Page").
std::string commandNameOf(const char* caption);

// Runs `write`, which writes over `file` and gives what the status bar
// says, and keeps the step "`command`: `what`". A write that fails keeps
// nothing and raises.
std::string recordedWrite(UndoHistory& history, const std::filesystem::path& file, std::string command,
                          std::string what, const std::function<std::string()>& write);

// What a step over a whole file and over a page of a WAD are called:
// "level.wad", "page 3 of level.wad".
std::string wholeFileWhat(const std::filesystem::path& file);
std::string pageWhat(const std::filesystem::path& wad, int page);

}  // namespace strview
