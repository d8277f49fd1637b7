// SPDX-License-Identifier: MIT
#pragma once
// Follow file changes, when to show what a reload read. A file caught between
// its truncation and its rewrite (`: > live.str`, a paint program emptying
// the file before it writes) reads as a picture of no rows; one caught while
// it is written changes under the read. Such a read is held back and the
// picture kept; the file is read again a moment later, and a file that has
// stayed as it is for kSettledAfter (an STR file really emptied) then shows
// what it holds. The moment is counted from the file's own last change, not
// from the read, so a slow machine that reads late never takes a file caught
// between truncation and rewrite for a settled one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace strview {

// A file's state as the file system tells it.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const std::filesystem::path& file);

// How long a file that reads as no picture must stay unchanged before it is
// shown as it is.
inline constexpr std::chrono::seconds kSettledAfter{2};

class FollowSettling {
public:
    enum class Verdict { show, wait };

    // A reload read `rowsRead` rows (0: nothing to show) from a file stamped
    // `before` the read and `after` it, at `now` by the file system's clock.
    Verdict judge(const FileStamp& before, const FileStamp& after, int rowsRead, std::filesystem::file_time_type now);

    // A file opened anew: nothing is waited on.
    void reset() { waitedOn_.reset(); }
    bool isWaiting() const noexcept { return waitedOn_.has_value(); }

private:
    // The file's state when a read was last held back.
    std::optional<FileStamp> waitedOn_;
};

}  // namespace strview
