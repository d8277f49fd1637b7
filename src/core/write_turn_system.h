// SPDX-License-Identifier: MIT
#pragma once
// What WriteTurn (write_turn.cpp) asks of the system, one implementation a
// system: write_turn_posix.cpp, write_turn_windows.cpp.

#include "core/file.h"

#include <filesystem>

namespace strview::turn {

// What tryTake() gives when no lock file can be made because the folder
// can't be written or isn't there: no write can replace the file then (a
// write goes through a file beside it), so no turn is needed, and the
// write's own refusal tells the user what is wrong, as without turns.
inline constexpr File::Handle kNoTurnNeeded = -2;

// Takes the lock of the lock file `lock`, making the file if it isn't
// there; File::kNoHandle when another writer holds it. Other failures are
// raised as the failure to make a file beside `file`.
File::Handle tryTake(const std::filesystem::path& lock, const std::filesystem::path& file);

// Lets go of the lock, removing the lock file where that is safe.
void giveBack(File::Handle handle, const std::filesystem::path& lock) noexcept;

}  // namespace strview::turn
