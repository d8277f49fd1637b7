#pragma once
// Writes a file so that a failure never destroys the one it replaces: the
// bytes go to a temporary file beside the target, which is flushed and renamed
// over the target only by commit(). Until then the target keeps its old bytes;
// a ReplacingFile dropped without commit() removes its temporary file.

#include "core/file.h"

#include <filesystem>

namespace strview {

class ReplacingFile {
public:
    // Fails as creating the target itself would: a missing folder gives
    // "Invalid filename", a folder or a read-only file "File access denied".
    explicit ReplacingFile(const std::filesystem::path& target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    File& file() noexcept { return file_; }
    const std::filesystem::path& temporaryPath() const noexcept { return temporary_; }

    // Flushes, closes and renames the temporary file over the target.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    File file_;
    bool committed_ = false;
};

}  // namespace strview
