// SPDX-License-Identifier: MIT
// The PNG reader: libspng pulls the file's bytes through our byte source a
// little at a time, so no file is ever held whole, and decodes the rows one
// by one straight into the caller's band.
#include "formats/png/png_file.h"

#include "core/picture.h"
#include "core/pixel_rows.h"
#include "formats/png/png_blocks.h"
#include "formats/png/spng_context.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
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
constexpr int kPassRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};

// Deflate codes a run of 258 bytes in two bits at best, so compressed data
// never grow more than 1032 times when inflated: the image data chunks'
// bytes bound the picture they can hold.
constexpr std::uint64_t kMostInflation = 1032;

std::uint32_t loadBig32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The bytes the image data inflate to: each scanline of each pass, with its
// filter byte. Below 2^60, as width and height are below 2^25.
std::uint64_t inflatedBytes(const spng_ihdr& header)
{
    static constexpr int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t bits = std::uint64_t{header.bit_depth} *
                               static_cast<std::uint64_t>(header.color_type <= 6 ? channels[header.color_type] : 4);
    const auto lines = [&](std::uint64_t width, std::uint64_t rows) {
        return width == 0 || rows == 0 ? 0 : rows * (1 + (width * bits + 7) / 8);
    };
    if (header.interlace_method == SPNG_INTERLACE_NONE)
        return lines(header.width, header.height);
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const auto span = [](std::uint32_t size, int start, int step) -> std::uint64_t {
            return size > static_cast<std::uint32_t>(start) ? (size - start + step - 1) / step : 0;
        };
        total += lines(span(header.width, kPassStart[pass], kPassStep[pass]),
                       span(header.height, kPassRowStart[pass], kPassRowStep[pass]));
    }
    return total;
}

// The lengths of the file's chunks, walked from the signature on, stopping
// early once `enough` image data bytes are found; also the first chunk
// other than image data longer than `chunkLimit`. Image data count only the
// bytes the file holds, whatever their chunks' lengths say.
struct ChunkWalk {
    std::uint64_t imageDataBytes = 0;
    std::string oversized;  // its type, or empty
    std::uint64_t oversizedLength = 0;
};

ChunkWalk walkChunks(ByteSource& source, std::uint64_t enough, std::uint64_t chunkLimit)
{
    ChunkWalk walk;
    std::uint64_t at = 8;
    std::uint8_t head[8];
    while (walk.imageDataBytes < enough && source.copy(at, head, sizeof head) == sizeof head) {
        const std::uint32_t length = loadBig32(head);
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        // Only the bytes that are there: a length is a claim like any other.
        const std::uint64_t after = source.size() - (at + sizeof head);  // the copy found them there
        if (type == "IDAT")
            walk.imageDataBytes += std::min<std::uint64_t>(length, after);
        else if (length > chunkLimit && walk.oversized.empty())
            walk.oversized = type, walk.oversizedLength = length;
        if (type == "IEND")
            break;
        at += 12 + std::uint64_t{length};
    }
    return walk;
}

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
    [[noreturn]] void fail(int code) const;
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

    void requireImageDataFor(std::uint64_t inflated);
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
    bool wide_ = false;           // 16-bit channels, decoded as RGBA16 and rounded
    std::size_t pixelBytes_ = 3;  // of a decoded pixel
    std::size_t rowBytes_ = 0;    // of a row of the picture
    bool started_ = false;
    int nextRow_ = 0;
    // 16-bit rows and interlace passes, decoded here first. Not filled
    // beforehand: a row 8 bytes a pixel wide costs only what the decoder
    // writes into it, so a file whose data stop early never pays for the
    // width its header claims.
    std::unique_ptr<std::uint8_t[]> scanline_;
    std::size_t scanlineBytes_ = 0;
    std::unique_ptr<std::uint8_t[]> whole_;  // an interlaced picture's rows, unpadded
};

PngReader::PngReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)),
      context_(png::makeContext(0))
{
    spng_ctx* context = context_.get();
    check(spng_set_image_limits(context, static_cast<std::uint32_t>(kMaxDimension),
                                static_cast<std::uint32_t>(kMaxDimension)));
    check(spng_set_chunk_limits(context, kChunkLimit, kChunkCacheLimit));
    check(spng_set_png_stream(context, &PngReader::readBytes, this));
    check(spng_get_ihdr(context, &header_));
    const auto width = static_cast<std::int64_t>(header_.width);
    const auto height = static_cast<std::int64_t>(header_.height);
    rowBytes_ = paddedRowBytes(24, width);
    try {
        requireDimensionLimits(width, height);
    } catch (const Error& e) {
        throw e.on(source_->path());
    }
    // The chunks before the image data (the palette among them) are checked
    // now, so that a file that opens has everything its rows need.
    check(spng_decode_chunks(context));
    requireImageDataFor(inflatedBytes(header_));
    // An interlaced picture is gathered whole before its first row is handed
    // out, so it must be one the program can hold.
    if (header_.interlace_method != SPNG_INTERLACE_NONE && !withinPictureLimits(24, width, height))
        throw Error(Fault::outOfResources, source_->path(), 0, 0,
                    "an interlaced picture is decoded whole, and this one needs more than 1 GiB");
    wide_ = header_.bit_depth == 16;
    pixelBytes_ = wide_ ? 8 : 3;
    info_.width = static_cast<int>(width);
    info_.height = static_cast<int>(height);
    info_.form = PixelForm::bgr24();
}

// A header may claim any size in a few bytes; the image data must be able
// to hold it before any memory is spent on its rows.
void PngReader::requireImageDataFor(std::uint64_t inflated)
{
    const std::uint64_t enough = inflated / kMostInflation + 1;
    if (walkChunks(*source_, enough, kChunkLimit).imageDataBytes < enough)
        throw Error(Fault::pngNotValid, source_->path(), 0, 0,
                    "its image data are too short for a picture of " + std::to_string(header_.width) + " x " +
                        std::to_string(header_.height) + " pixels");
}

void PngReader::fail(int code) const
{
    if (code == SPNG_ECHUNK_LIMITS) {
        // Name the chunk, where the walk finds it.
        const ChunkWalk walk = walkChunks(*source_, UINT64_MAX, kChunkLimit);
        throw Error(Fault::outOfResources, source_->path(), 0, 0,
                    walk.oversized.empty()
                        ? "its chunks hold more than " + std::to_string(kChunkCacheLimit >> 20) + " MiB in all"
                        : "its " + walk.oversized + " chunk holds " + std::to_string(walk.oversizedLength) +
                              " bytes, more than the " + std::to_string(kChunkLimit >> 20) + " MiB a chunk may");
    }
    png::raiseFor(code, callback_, Fault::pngNotValid, source_->path());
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
    if (wide_ || header_.interlace_method != SPNG_INTERLACE_NONE) {
        scanlineBytes_ = pixelBytes_ * header_.width;
        scanline_ = std::make_unique_for_overwrite<std::uint8_t[]>(scanlineBytes_);
    }
    if (header_.interlace_method != SPNG_INTERLACE_NONE)
        decodeWhole();
}

// An interlaced file spreads every row over seven passes through the whole
// picture: the rows are gathered in a picture-sized buffer (within the
// picture limits checked at open) and handed out from there.
void PngReader::decodeWhole()
{
    // Only the pixels are kept, so that every byte of the buffer is one the
    // passes write: memory the data can't fill is never touched.
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(header_.width);
    whole_ = std::make_unique_for_overwrite<std::uint8_t[]>(pixelBytes * header_.height);
    const int width = info_.width;
    for (;;) {
        spng_row_info row{};
        check(spng_get_row_info(context_.get(), &row));
        const int code = spng_decode_scanline(context_.get(), scanline_.get(), scanlineBytes_);
        checkRow(code);
        if (row.pass < 0 || row.pass > 6 || row.row_num >= header_.height)
            fail(SPNG_EINTERNAL);
        const int first = kPassStart[row.pass];
        const int step = kPassStep[row.pass];
        if (first < width)
            place(scanline_.get(), (width - first + step - 1) / step, whole_.get() + pixelBytes * row.row_num, first,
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
            std::memcpy(row, whole_.get() + pixelBytes * static_cast<std::size_t>(top + i), pixelBytes);
        } else if (wide_) {
            checkRow(spng_decode_row(context_.get(), scanline_.get(), scanlineBytes_));
            place(scanline_.get(), info_.width, row, 0, 1);
        } else {
            // Decoded in place as red, green, blue, then turned around.
            checkRow(spng_decode_row(context_.get(), row, pixelBytes));
            rowConversions().swapRedBlue(row, row, static_cast<std::size_t>(info_.width));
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

Sniffed sniffPng(ByteSource& source)
{
    std::uint8_t head[sizeof png::kSignature] = {};
    const bool signed_ =
        source.copy(0, head, sizeof head) == sizeof head && std::memcmp(head, png::kSignature, sizeof head) == 0;
    return signed_ ? Sniffed::yes : Sniffed::no;
}

std::unique_ptr<PictureReader> openPngReader(std::unique_ptr<ByteSource> source)
{
    return std::make_unique<PngReader>(std::move(source));
}

std::unique_ptr<PictureReader> openPngReader(const std::filesystem::path& path)
{
    return openPngReader(std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly)));
}

}  // namespace strview
