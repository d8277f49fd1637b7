/*
 * Streams a 24-bit BMP into a replacing file: the constructor checks the size, creates the file
 * and writes the headers, then write() appends bands and commit() finishes. Write and commit
 * failures pass through writing(), which pins them on the path.
 */
#include "convert/bmp_stream_writer.h"

#include "convert/bmp24_layout.h"
#include "convert/file_fault.h"
#include "formats/bmp/bmp_file.h"

namespace strview {

BmpStreamWriter::BmpStreamWriter(const std::filesystem::path& path, int width, int height)
    : path_(path), rowBytes_(bmp24RowBytes(width))
{
    // The same limit as Save as Bitmap: a 24-bit copy the program could make
    // in memory. It keeps the header's 32-bit sizes from overflowing.
    if (paddedRowBytes(24, width) * static_cast<std::uint64_t>(height) > kMaxPixelBytes)
        throw FileFault(path_, kOutOfResources);
    try {
        file_.emplace(path_);
    } catch (const EInOutError&) {
        throw FileFault(path_, "Cannot create file " + path_.string());
    }
    const auto headers = bmp24Headers(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(rowBytes_ * static_cast<std::size_t>(height)));
    writing([&] { file_->file().write(headers.data(), headers.size()); });
}

template <typename Action>
void BmpStreamWriter::writing(Action&& action)
{
    // Only EInOutError is reworded; any other exception passes through unchanged.
    try {
        action();
    } catch (const EInOutError&) {
        throw FileFault(path_, "Stream write error");
    }
}

void BmpStreamWriter::write(const std::uint8_t* rows, int count)
{
    // The buffer must hold count * rowBytes() bytes, padding included: a row 5 pixels wide takes
    // 16 bytes, not 15. Rows aren't counted against the height in the headers, so the caller must
    // supply exactly that many before commit().
    writing([&] { file_->file().write(rows, rowBytes_ * static_cast<std::size_t>(count)); });
}

void BmpStreamWriter::commit()
{
    writing([&] { file_->commit(); });
}

}  // namespace strview
