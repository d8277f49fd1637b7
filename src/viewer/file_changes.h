// SPDX-License-Identifier: MIT
#pragma once
// Follow file changes, whether the followed file has changed: paint programs
// rewrite a file in place, or write a new file and rename it over the old
// one, which only the folder tells of. Whatever told of it, the file counts
// as changed once the writes have settled if the file itself was written to,
// or if what tells one state of it from another differs from when it was
// last looked at.

#include <cstdint>

namespace strview {

// What tells one state of a file from another, as the file system tells it.
struct FileLook {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedMs = 0;
    // A file renamed into place has a new one, even with the old size and time.
    std::int64_t statusChangedMs = 0;
    friend bool operator==(const FileLook&, const FileLook&) = default;
};

class FileChanges {
public:
    // Followed from now on, as it looks now (a new file, or following turned on).
    void startFrom(const FileLook& now)
    {
        seen_ = now;
        written_ = false;
    }
    // A change of the file itself was told, not of some file beside it in its folder.
    void written() { written_ = true; }
    // The writes have settled: whether the file changed since it was last
    // looked at. It is looked at now.
    bool settled(const FileLook& now)
    {
        const bool changed = written_ || now != seen_;
        startFrom(now);
        return changed;
    }

private:
    FileLook seen_;
    bool written_ = false;
};

}  // namespace strview
