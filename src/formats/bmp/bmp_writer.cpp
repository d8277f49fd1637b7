// SPDX-License-Identifier: MIT
// Saving BMP files: always 24 bits per pixel with the 40-byte header, the
// layout every program reads.
#include "formats/bmp/bmp_file.h"

#include "core/errors.h"
#include "core/little_endian.h"
#include "core/picture.h"
#include "core/replacing_file.h"

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace strview {

namespace {

// The file header and the 40-byte information header before the rows of a
// width x height picture whose rows take pixelBytes bytes in the file.
constexpr std::uint32_t kBmp24HeadersBytes = 14 + 40;

std::array<std::uint8_t, kBmp24HeadersBytes> bmp24Headers(std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t pixelBytes)
{
    std::array<std::uint8_t, kBmp24HeadersBytes> bytes{};
    std::uint8_t* out = bytes.data();
    out[0] = 'B';
    out[1] = 'M';
    store32(out + 2, kBmp24HeadersBytes + pixelBytes);  // file size; 4 reserved bytes stay 0
    store32(out + 10, kBmp24HeadersBytes);              // offset of the pixel data
    store32(out + 14, 40);                              // header size
    store32(out + 18, width);
    store32(out + 22, height);  // positive: rows from the bottom up
    store16(out + 26, 1);       // planes
    store16(out + 28, 24);      // bits per pixel
    // No compression, and no resolution or colour counts: zero from here on
    // but for the size of the pixel data.
    store32(out + 34, pixelBytes);
    return bytes;
}

class BmpWriter final : public PictureWriter {
public:
    BmpWriter(const Destination& destination, int width, int height)
        : path_(destination.path),
          width_(width),
          height_(height),
          fileRowBytes_((3 * static_cast<std::size_t>(width) + 3) / 4 * 4)
    {
        try {
            file_.emplace(destination);
        } catch (const Error& e) {
            if (e.kind() != Fault::io)
                throw;
            throw Error(Fault::cannotCreate, path_, e.systemError(), e.code(), e.detail());
        }
        const auto head = bmp24Headers(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                       static_cast<std::uint32_t>(fileRowBytes_ * static_cast<std::size_t>(height)));
        writing([&] { file_->file().writeAt(0, head.data(), head.size()); });
    }

    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return width_; }
    int height() const noexcept override { return height_; }
    RowOrder order() const noexcept override { return RowOrder::bottomUp; }

    // The band is laid out as the file holds it, its lowest row first, so
    // that it goes out in one write.
    RowSpan band(int top, int count) override
    {
        requireRowsWithin(top, count, height_);
        bandTop_ = top;
        bandCount_ = count;
        rows_.resize(fileRowBytes_ * static_cast<std::size_t>(count));
        return RowSpan{rows_.data() + fileRowBytes_ * static_cast<std::size_t>(count - 1),
                       -static_cast<std::ptrdiff_t>(fileRowBytes_)};
    }

    void writeBand() override
    {
        // Whatever the caller left past the pixels, the file's padding is zero.
        const std::size_t used = 3 * static_cast<std::size_t>(width_);
        for (int i = 0; i < bandCount_; ++i)
            std::memset(rows_.data() + fileRowBytes_ * static_cast<std::size_t>(i) + used, 0, fileRowBytes_ - used);
        const int lowestFileRow = height_ - bandTop_ - bandCount_;
        const std::uint64_t at = kBmp24HeadersBytes + fileRowBytes_ * static_cast<std::uint64_t>(lowestFileRow);
        writing([&] { file_->writeAt(at, rows_.data(), fileRowBytes_ * static_cast<std::size_t>(bandCount_)); });
    }

    // Rows of blue, green, red bytes are the file's rows as they are: each
    // copied to its place in the band, with none of the conversion's
    // dispatch a row.
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        const RowSpan span = band(top, count);
        const std::size_t used = 3 * static_cast<std::size_t>(width_);
        for (int i = 0; i < count; ++i)
            std::memcpy(span.row(i), rows + stride * static_cast<std::size_t>(i), used);
        writeBand();
        return true;
    }

    // A piece of a long row goes straight to its place in the file; the row's
    // padding goes with its last piece.
    std::uint8_t* piece(int y, int left, int columns) override
    {
        requireRowsWithin(y, 1, height_);
        if (columns <= 0 || !columnsWithin(left, columns, width_))
            throw std::out_of_range("columns outside the picture");
        pieceY_ = y;
        pieceLeft_ = left;
        pieceColumns_ = columns;
        rows_.resize(3 * static_cast<std::size_t>(columns) + 3);
        return rows_.data();
    }

    void writePiece() override
    {
        std::size_t n = 3 * static_cast<std::size_t>(pieceColumns_);
        if (pieceLeft_ + pieceColumns_ == width_) {
            const std::size_t padding = fileRowBytes_ - 3 * static_cast<std::size_t>(width_);
            std::memset(rows_.data() + n, 0, padding);
            n += padding;
        }
        const int fileRow = height_ - 1 - pieceY_;
        const std::uint64_t at = kBmp24HeadersBytes + fileRowBytes_ * static_cast<std::uint64_t>(fileRow) +
                                 3 * static_cast<std::uint64_t>(pieceLeft_);
        writing([&] { file_->writeAt(at, rows_.data(), n); });
    }

    void commit() override
    {
        writing([&] { file_->commit(); });
    }

private:
    // A write the system refuses is "Stream write error", on the file being
    // saved; a full disk is "Disk full" and a file past the size the system
    // allows "File too large", as on every other path.
    template <typename Action>
    void writing(Action&& action)
    {
        try {
            action();
        } catch (const Error& e) {
            if (e.kind() != Fault::io || e.code() == io_code::diskFull || e.code() == io_code::fileTooLarge)
                throw;
            throw Error(Fault::streamWrite, path_, e.systemError(), e.code());
        }
    }

    std::filesystem::path path_;
    PixelForm form_ = PixelForm::bgr24();
    int width_;
    int height_;
    std::size_t fileRowBytes_;
    std::optional<ReplacingFile> file_;
    std::vector<std::uint8_t> rows_;
    int bandTop_ = 0;
    int bandCount_ = 0;
    int pieceY_ = 0;
    int pieceLeft_ = 0;
    int pieceColumns_ = 0;
};

}  // namespace

std::unique_ptr<PictureWriter> createBmpWriter(const Destination& destination, int width, int height)
{
    // A file of headers alone, or none at all, is a file no program opens.
    if (width <= 0 || height <= 0)
        throw Error(Fault::noPicture);
    // The file holds a 24-bit copy of the picture: one the window could
    // open. That also keeps every size below 4 GB, as the 32-bit fields of
    // the header need.
    requireWritableLimits("a BMP", 24, width, height);
    return std::make_unique<BmpWriter>(destination, width, height);
}

}  // namespace strview
