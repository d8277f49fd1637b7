// SPDX-License-Identifier: MIT
#pragma once
// The file named on the command line. It is made absolute at once, against
// the folder the program started in, before a dialog changes that folder;
// it opens as soon as the window is shown, at whatever size the window
// manager gives the window, and once only.

#include <filesystem>
#include <optional>

namespace strview {

class StartFile {
public:
    StartFile() = default;
    explicit StartFile(const std::optional<std::filesystem::path>& named);

    // The window has been shown: the file to open now, the first time only.
    std::optional<std::filesystem::path> windowShown();

private:
    std::optional<std::filesystem::path> file_;
};

}  // namespace strview
