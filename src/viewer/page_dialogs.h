// SPDX-License-Identifier: MIT
#pragma once
// The dialogs of the texture-page commands: Export Page... saves either a
// bitmap or a PNG file, by the name chosen; Replace Page... reads what the
// window opens.

#include <string_view>

namespace strview {

inline constexpr const char* kExportPageDialogName = "exportPageDialog";
inline constexpr const char* kExportPageFilters = "Windows Bitmap (*.bmp);;PNG image (*.png)";
inline constexpr const char* kReplacePageDialogName = "replacePageDialog";
inline constexpr const char* kReplacePageFilters = "Pictures (*.bmp *.png *.str *.wad);;All files (*)";

// The extension that a name typed without one takes in Export Page...'s
// dialog, by the filter chosen there (before any is chosen, the first).
const char* exportPageSuffix(std::string_view chosenFilter);

}  // namespace strview
