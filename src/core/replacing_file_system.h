#pragma once
// What ReplacingFile (replacing_file.cpp) asks of the system, one
// implementation a system: replacing_file_posix.cpp, replacing_file_windows.cpp.

#include "core/file.h"

#include <cstddef>
#include <filesystem>

namespace strview::replacing {

// Refuses a target that could not be created or emptied, before anything is
// written: a folder, a read-only file, one another program holds.
void checkTarget(const std::filesystem::path& target);

// The longest name, in bytes of UTF-8, that files in the folder may have.
std::size_t longestName(const std::filesystem::path& folder);

// Creates the file, which must not exist, for reading and writing; returns
// File::kNoHandle when it exists, raises the failure of `target` otherwise.
File::Handle createNew(const std::filesystem::path& path, const std::filesystem::path& target);

// Gives the new file what it keeps of the one it replaces (permissions, owner).
void keepAttributes(File::Handle handle, const std::filesystem::path& target);

// Removes a temporary file, quietly.
void remove(const std::filesystem::path& path) noexcept;

// Renames the closed temporary file over the target in one step.
void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Makes the rename survive a crash, where the rename alone doesn't.
void keepRename(const std::filesystem::path& target) noexcept;

}  // namespace strview::replacing
