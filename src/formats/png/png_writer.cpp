// The PNG writer: each band's rows are turned to red, green, blue and handed
// to libspng, which compresses them and passes the file's bytes to our
// callback as it goes; memory stays that of one band.
#include "formats/png/png_file.h"

#include "core/picture.h"
#include "core/replacing_file.h"
#include "formats/png/spng_context.h"

#include <stdexcept>
#include <vector>

namespace strview {

namespace {

// Saving is mostly compression. zlib's level 2, with each row filtered as
// the difference from its left or upper neighbour (whichever looks
// smaller), saves a dithered 640 x 200,000 picture about seven times faster
// than zlib's default level with all five filters tried, in a smaller file;
// smooth pictures come out up to three times larger, but still far smaller
// than their pixels.
constexpr int kCompressionLevel = 2;
constexpr int kFilters = SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP;

class PngWriter final : public PictureWriter {
public:
    PngWriter(const std::filesystem::path& path, int width, int height);

    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return width_; }
    int height() const noexcept override { return height_; }
    bool sequentialOnly() const noexcept override { return true; }
    RowSpan band(int top, int count) override;
    void writeBand() override;
    void commit() override;

private:
    static int writeBytes(spng_ctx* context, void* user, void* source, std::size_t length);
    void check(int code) const
    {
        if (code != SPNG_OK && code != SPNG_EOI)
            png::raiseFor(code, callback_, Fault::streamWrite, path_);
    }

    PixelForm form_ = PixelForm::bgr24();
    std::filesystem::path path_;
    int width_;
    int height_;
    std::size_t rowBytes_;
    ReplacingFile out_;
    png::CallbackFailure callback_;
    png::Context context_;
    std::vector<std::uint8_t> band_;
    int bandTop_ = 0;
    int bandCount_ = 0;
    int nextRow_ = 0;
};

PngWriter::PngWriter(const std::filesystem::path& path, int width, int height)
    : path_(path),
      width_(width),
      height_(height),
      rowBytes_(paddedRowBytes(24, width)),
      out_(path),
      context_(png::makeContext(SPNG_CTX_ENCODER))
{
    spng_ctx* context = context_.get();
    check(spng_set_png_stream(context, &PngWriter::writeBytes, this));
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    header.interlace_method = SPNG_INTERLACE_NONE;
    check(spng_set_ihdr(context, &header));
    check(spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel));
    check(spng_set_option(context, SPNG_FILTER_CHOICE, kFilters));
    check(spng_encode_image(context, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
}

int PngWriter::writeBytes(spng_ctx*, void* user, void* source, std::size_t length)
{
    auto* self = static_cast<PngWriter*>(user);
    return self->callback_.run([&] {
        self->out_.file().write(source, length);
        return 0;
    });
}

RowSpan PngWriter::band(int top, int count)
{
    if (top != nextRow_ || !rowsWithin(top, count, height_))
        throw std::logic_error("PNG rows are written once each, from the top down");
    band_.resize(rowBytes_ * static_cast<std::size_t>(count));
    bandTop_ = top;
    bandCount_ = count;
    return RowSpan{band_.data(), static_cast<std::ptrdiff_t>(rowBytes_)};
}

void PngWriter::writeBand()
{
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width_);
    for (int i = 0; i < bandCount_; ++i) {
        std::uint8_t* row = band_.data() + rowBytes_ * static_cast<std::size_t>(i);
        for (std::uint8_t* p = row; p < row + pixelBytes; p += 3)
            std::swap(p[0], p[2]);
        check(spng_encode_row(context_.get(), row, pixelBytes));
    }
    nextRow_ = bandTop_ + bandCount_;
    bandCount_ = 0;
}

void PngWriter::commit()
{
    if (nextRow_ != height_)
        throw std::logic_error("a PNG file is committed with every row written");
    out_.commit();
}

}  // namespace

std::unique_ptr<PictureWriter> createPngWriter(const std::filesystem::path& path, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw Error(Fault::noPicture);
    // A file the window could open again: no more than it holds.
    requireWritableLimits("a PNG", 24, width, height);
    return std::make_unique<PngWriter>(path, width, height);
}

}  // namespace strview
