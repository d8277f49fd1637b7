// SPDX-License-Identifier: MIT
#pragma once
// Next and Previous file: the pictures of the shown file's folder (its STR,
// WAD, BMP and PNG files, as a drop tells them), in the order a file manager
// lists names, page2 before page10. The last file's Next and the first
// one's Previous stay where they are and say so; nothing wraps round.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strview {

// File managers' order of names: letters in any case alike, runs of digits
// by their value ("page2" < "page10" < "Page11"), and names that this still
// finds the same by their bytes.
bool naturalLess(std::string_view a, std::string_view b);

// The pictures of a folder in that order; hidden files (".name", such as a
// write's temporary file) left out. A folder that can't be listed has none.
std::vector<std::filesystem::path> picturesInFolder(const std::filesystem::path& folder);

// Where Next (+1) or Previous (-1) goes from the shown file: the file to open,
// or none at an end of the list, with what the status bar says then.
struct FolderStep {
    std::optional<std::filesystem::path> file;
    std::string said;
};
FolderStep stepInFolder(const std::filesystem::path& shown, int direction);

// The status bar once the file opened: "3 of 12".
std::string placeInFolderText(std::size_t place, std::size_t count);

// The place of a file (from 1) among the pictures of its folder, and how many
// there are; nothing for a file not among them.
struct FolderPlace {
    std::size_t place = 0;
    std::size_t count = 0;
};
std::optional<FolderPlace> placeInFolder(const std::filesystem::path& file);

}  // namespace strview
