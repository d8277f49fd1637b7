// The PNG reader: libspng pulls the file's bytes through our byte source a
// little at a time, so no file is ever held whole, and decodes the rows one
// by one straight into the caller's band.
#include "formats/png/png_file.h"

#include "core/picture.h"
#include "formats/png/spng_context.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace strview {

namespace {

// A chunk other than the image data is read whole before it is looked at;
// text and profiles this large are not met in the pictures we open, and the
// limits keep a hostile file's header from costing more than a few MiB.
constexpr std::size_t kChunkLimit = 4u << 20;
constexpr std::size_t kChunkCacheLimit = 8u << 20;

// Where the pixels of each interlace pass sit in a row: the first column
// and the step between columns.
constexpr int kPassStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassStep[7] = {8, 8, 4, 4, 2, 2, 1};

// 16-bit channels are rounded to the nearest 8-bit value, as the previous
// reader (Qt's) did; libspng's own narrowing cuts them instead.
inline std::uint8_t narrow(std::uint16_t v)
{
    return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}

class PngReader final : public PictureReader {
public:
    explicit PngReader(std::unique_ptr<ByteSource> source);

    bool sequentialOnly() const noexcept override { return true; }
    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override;

private:
    static int readBytes(spng_ctx* context, void* user, void* destination, std::size_t length);
    [[noreturn]] void fail(int code) const { png::raiseFor(code, callback_, Fault::pngNotValid, source_->path()); }
    void check(int code) const
    {
        if (code != SPNG_OK)
            fail(code);
    }
    // A row decoded or the last one: anything else is a failure.
    void checkRow(int code) const
    {
        if (code != SPNG_OK && code != SPNG_EOI)
            fail(code);
    }

    void start();
    void decodeWhole();
    // Pixels of the decoded scanline into a row of the picture, `count` of
    // them, from column `first` every `step` columns.
    void place(const std::uint8_t* scanline, int count, std::uint8_t* row, int first, int step) const;

    std::unique_ptr<ByteSource> source_;
    std::uint64_t offset_ = 0;
    png::CallbackFailure callback_;
    png::Context context_;
    spng_ihdr header_{};
    bool wide_ = false;         // 16-bit channels, decoded as RGBA16 and rounded
    std::size_t pixelBytes_ = 3;  // of a decoded pixel
    std::size_t rowBytes_ = 0;  // of a row of the picture
    bool started_ = false;
    int nextRow_ = 0;
    std::vector<std::uint8_t> scanline_;      // 16-bit rows and interlace passes
    std::unique_ptr<std::uint8_t[]> whole_;  // an interlaced picture's rows
};

PngReader::PngReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), context_(png::makeContext(0))
{
    spng_ctx* context = context_.get();
    check(spng_set_image_limits(context, static_cast<std::uint32_t>(kMaxDimension),
                                static_cast<std::uint32_t>(kMaxDimension)));
    check(spng_set_chunk_limits(context, kChunkLimit, kChunkCacheLimit));
    check(spng_set_png_stream(context, &PngReader::readBytes, this));
    check(spng_get_ihdr(context, &header_));
    const auto width = static_cast<std::int64_t>(header_.width);
    const auto height = static_cast<std::int64_t>(header_.height);
    requirePictureLimits(24, width, height, source_->path());
    rowBytes_ = paddedRowBytes(24, width);
    // The chunks before the image data (the palette among them) are checked
    // now, so that a file that opens has everything its rows need.
    check(spng_decode_chunks(context));
    wide_ = header_.bit_depth == 16;
    pixelBytes_ = wide_ ? 8 : 3;
    info_.width = static_cast<int>(width);
    info_.height = static_cast<int>(height);
    info_.form = PixelForm::bgr24();
}

int PngReader::readBytes(spng_ctx*, void* user, void* destination, std::size_t length)
{
    auto* self = static_cast<PngReader*>(user);
    return self->callback_.run([&] {
        const std::size_t got = self->source_->copy(self->offset_, static_cast<std::uint8_t*>(destination), length);
        self->offset_ += got;
        return got == length ? 0 : SPNG_IO_EOF;
    });
}

void PngReader::start()
{
    started_ = true;
    check(spng_decode_image(context_.get(), nullptr, 0, wide_ ? SPNG_FMT_RGBA16 : SPNG_FMT_RGB8,
                            SPNG_DECODE_PROGRESSIVE));
    if (wide_ || header_.interlace_method != SPNG_INTERLACE_NONE)
        scanline_.resize(pixelBytes_ * header_.width);
    if (header_.interlace_method != SPNG_INTERLACE_NONE)
        decodeWhole();
}

// An interlaced file spreads every row over seven passes through the whole
// picture: the rows are gathered in a picture-sized buffer (within the
// picture limits checked at open) and handed out from there.
void PngReader::decodeWhole()
{
    whole_ = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes_ * header_.height);
    const std::size_t padding = rowBytes_ - 3 * static_cast<std::size_t>(header_.width);
    for (std::uint32_t y = 0; y < header_.height; ++y)
        std::memset(whole_.get() + rowBytes_ * y + rowBytes_ - padding, 0, padding);
    const int width = info_.width;
    for (;;) {
        spng_row_info row{};
        check(spng_get_row_info(context_.get(), &row));
        const int code = spng_decode_scanline(context_.get(), scanline_.data(), scanline_.size());
        checkRow(code);
        if (row.pass < 0 || row.pass > 6 || row.row_num >= header_.height)
            fail(SPNG_EINTERNAL);
        const int first = kPassStart[row.pass];
        const int step = kPassStep[row.pass];
        if (first < width)
            place(scanline_.data(), (width - first + step - 1) / step, whole_.get() + rowBytes_ * row.row_num, first,
                  step);
        if (code == SPNG_EOI)
            return;
    }
}

void PngReader::place(const std::uint8_t* scanline, int count, std::uint8_t* row, int first, int step) const
{
    std::uint8_t* out = row + 3 * static_cast<std::size_t>(first);
    const std::size_t advance = 3 * static_cast<std::size_t>(step);
    if (wide_) {
        for (int i = 0; i < count; ++i, out += advance) {
            std::uint16_t rgb[3];
            std::memcpy(rgb, scanline + 8 * static_cast<std::size_t>(i), sizeof rgb);
            out[0] = narrow(rgb[2]);
            out[1] = narrow(rgb[1]);
            out[2] = narrow(rgb[0]);
        }
    } else {
        for (int i = 0; i < count; ++i, out += advance) {
            const std::uint8_t* in = scanline + 3 * static_cast<std::size_t>(i);
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

void PngReader::readRows(int top, int count, std::uint8_t* rows, std::size_t stride)
{
    if (top != nextRow_ || !rowsWithin(top, count, info_.height))
        throw std::logic_error("PNG rows are read once each, from the top down");
    if (count == 0)
        return;
    if (!started_)
        start();
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(info_.width);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* row = rows + stride * static_cast<std::size_t>(i);
        if (whole_) {
            std::memcpy(row, whole_.get() + rowBytes_ * static_cast<std::size_t>(top + i), rowBytes_);
            continue;
        }
        if (wide_) {
            checkRow(spng_decode_row(context_.get(), scanline_.data(), scanline_.size()));
            place(scanline_.data(), info_.width, row, 0, 1);
        } else {
            // Decoded in place as red, green, blue, then turned around.
            checkRow(spng_decode_row(context_.get(), row, pixelBytes));
            for (std::uint8_t* p = row; p < row + pixelBytes; p += 3)
                std::swap(p[0], p[2]);
        }
        if (rowBytes_ > pixelBytes)
            row[pixelBytes] = 0;
    }
    nextRow_ = top + count;
    if (nextRow_ == info_.height) {
        whole_.reset();
        // The rest of the file, up to its end marker, is checked too: the
        // last image data chunk's CRC among it.
        check(spng_decode_chunks(context_.get()));
    }
}

}  // namespace

std::unique_ptr<PictureReader> openPngReader(std::unique_ptr<ByteSource> source)
{
    return std::make_unique<PngReader>(std::move(source));
}

std::unique_ptr<PictureReader> openPngReader(const std::filesystem::path& path)
{
    return openPngReader(std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly)));
}

}  // namespace strview
