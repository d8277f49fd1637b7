#pragma once
// A 24-bit BMP file written a band of rows at a time, in file order (the
// bottom row first), with the headers, the size check and the messages of
// Save as Bitmap; failures are FileFaults naming the file. The file takes
// its place only at commit(); until then the old one stays.

#include "core/replacing_file.h"

#include <filesystem>
#include <optional>

namespace strview {

class BmpStreamWriter {
public:
    // Refuses a picture too large to save ("Out of system resources") and a
    // file that can't be created ("Cannot create file %s"), as Save as
    // Bitmap does; writes the headers.
    BmpStreamWriter(const std::filesystem::path& path, int width, int height);

    // Rows in the file's layout, each padded to rowBytes().
    void write(const std::uint8_t* rows, int count);
    void commit();

    std::size_t rowBytes() const noexcept { return rowBytes_; }

private:
    template <typename Action>
    void writing(Action&& action);

    std::filesystem::path path_;
    std::size_t rowBytes_;
    std::optional<ReplacingFile> file_;
};

}  // namespace strview
