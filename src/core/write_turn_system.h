#pragma once
// What WriteTurn (write_turn.cpp) asks of the system, one implementation a
// system: write_turn_posix.cpp, write_turn_windows.cpp.

#include "core/file.h"

#include <filesystem>

namespace strview::turn {

// Takes the lock of the lock file `lock`, making the file if it isn't
// there; File::kNoHandle when another writer holds it. Other failures are
// raised as the failure to make a file beside `file`.
File::Handle tryTake(const std::filesystem::path& lock, const std::filesystem::path& file);

// Lets go of the lock, removing the lock file where that is safe.
void giveBack(File::Handle handle, const std::filesystem::path& lock) noexcept;

}  // namespace strview::turn
