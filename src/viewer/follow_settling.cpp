// SPDX-License-Identifier: MIT
#include "viewer/follow_settling.h"

#include <system_error>

namespace strview {

FileStamp stampOf(const std::filesystem::path& file)
{
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(file, failed);
    // Files that can't be sized all get the same default stamp, so two such looks compare equal.
    if (failed)
        return FileStamp{};
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, failed);
    return FileStamp{true, size, failed ? std::filesystem::file_time_type{} : modified};
}

FollowSettling::Verdict FollowSettling::judge(const FileStamp& before, const FileStamp& after, int rowsRead,
                                              std::filesystem::file_time_type now)
{
    const bool changedUnderTheRead = !(before == after);
    // An empty read needs an earlier one held back at the same stamp, so the first always waits,
    // however old the file. Emptied at second 10 and read at 11, it waits; read at 12, it shows.
    const bool settledEmpty =
        rowsRead == 0 && waitedOn_ && *waitedOn_ == after && now - after.modified >= kSettledAfter;
    if (!changedUnderTheRead && (rowsRead > 0 || settledEmpty)) {
        waitedOn_.reset();
        return Verdict::show;
    }
    waitedOn_ = after;
    return Verdict::wait;
}

}  // namespace strview
