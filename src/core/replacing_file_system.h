// SPDX-License-Identifier: MIT
#pragma once
// What ReplacingFile (replacing_file.cpp) asks of the system, one
// implementation a system: replacing_file_posix.cpp, replacing_file_windows.cpp.

#include "core/file.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace strview::replacing {

// Refuses a target that could not be created or emptied, before anything is
// written: a folder, a read-only file, one another program holds.
void checkTarget(const std::filesystem::path& target);

// Refuses to follow the link `link` (on the way to `target`) in a folder
// that is sticky and writable by all when neither the user nor the folder's
// owner owns the link: Refusal::plantedLink, for `target`.
void requireFollowable(const std::filesystem::path& link, const std::filesystem::path& target);

// The system's error codes for a name already taken (EEXIST,
// ERROR_FILE_EXISTS) and for a chain of links that never ends (ELOOP,
// ERROR_CANT_RESOLVE_FILENAME).
extern const int kNameTaken;
extern const int kTooManyLinks;

// Raises the failure of making a file beside `target` for the system's
// error: a refusal is said as the folder's fault, as the user would otherwise
// look at the file. The same on every system (replacing_file.cpp).
[[noreturn]] void raiseFolderError(const std::filesystem::path& target, int systemError);

// The longest name, in bytes of UTF-8, that files in the folder may have.
std::size_t longestName(const std::filesystem::path& folder);

// Creates the file, which must not exist, for reading and writing, held as
// its writer's while the handle is open; returns File::kNoHandle when it
// exists, raises the folder's failure otherwise.
File::Handle createNew(const std::filesystem::path& path, const std::filesystem::path& target);

// Creates a file with no name in `folder`, for reading and writing, held as
// its writer's as createNew() holds its own: no one sees it, and it goes with
// its handle however the program ends, kill -9 included, until giveName()
// names it. Returns File::kNoHandle where the folder's file system or the
// system has no such files, or no way to name one later; the caller then
// makes a named one with createNew(), whose failure, if any, is the one told.
File::Handle createUnnamed(const std::filesystem::path& folder) noexcept;

// Names the file createUnnamed() made, in its folder; returns false when
// the name is taken, raises the folder's failure otherwise.
bool giveName(File::Handle handle, const std::filesystem::path& path, const std::filesystem::path& target);

// Whether ReplacingFile may write into an unnamed file (on unless turned
// off). Only the tests turn it off, to try on a file system that has unnamed
// files the named way that others get.
void allowUnnamed(bool allow) noexcept;
bool unnamedAllowed() noexcept;

// Gives the new file what it keeps of the one it replaces: owner,
// permissions and extended attributes (its access control list among them)
// where the system has them.
void keepAttributes(File::Handle handle, const std::filesystem::path& target);

// Removes, quietly, the files in `folder` whose names start with "." and end
// with `marker` and `randomChars` more characters, that no living writer
// holds: temporary files a killed run (kill -9) left behind. A writer holds
// its own from its creation (createNew()); one touched in the last seconds
// is left alone too.
void removeLeftovers(const std::filesystem::path& folder, const std::string& marker, std::size_t randomChars) noexcept;

// Removes a temporary file, quietly.
void remove(const std::filesystem::path& path) noexcept;

// Renames the closed temporary file over the target in one step.
void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Makes the rename survive a crash, where the rename alone doesn't.
void keepRename(const std::filesystem::path& target) noexcept;

}  // namespace strview::replacing
