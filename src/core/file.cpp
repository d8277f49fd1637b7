// SPDX-License-Identifier: MIT
#include "core/file.h"

#include "core/errors.h"

#include <system_error>

namespace strview {

int missingPathCode(const std::filesystem::path& path)
{
    // The user tells a missing file from a missing folder by the message.
    std::error_code ec;
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (path.empty() || !std::filesystem::is_directory(folder, ec))
        return io_code::invalidFilename;
    return io_code::fileNotFound;
}

}  // namespace strview
