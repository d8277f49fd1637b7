// SPDX-License-Identifier: MIT
#include "viewer/start_file.h"

#include <system_error>
#include <utility>

namespace strview {

StartFile::StartFile(const std::optional<std::filesystem::path>& named)
{
    if (!named)
        return;
    // A folder that can't be told (it was removed) leaves the name as it
    // was: opening it then says what is wrong.
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(*named, failed);
    file_ = failed ? *named : std::move(absolute);
}

std::optional<std::filesystem::path> StartFile::windowShown()
{
    return std::exchange(file_, std::nullopt);
}

}  // namespace strview
