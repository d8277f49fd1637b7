// SPDX-License-Identifier: MIT
#include "formats/str/str_file.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/picture.h"
#include "core/replacing_file.h"
#include "formats/str/str_top_bit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace strview {

namespace {

class StrReader final : public PictureReader {
public:
    explicit StrReader(std::unique_ptr<ByteSource> source)
        : source_(std::move(source))
    {
        const std::uint64_t rows = source_->size() / kStrRowBytes;
        // Only the rows a picture may have: the file is read a band at a
        // time, and the window checks what it can hold when it makes the
        // picture.
        if (rows > static_cast<std::uint64_t>(kMaxDimension))
            throw Error(Fault::outOfResources, source_->path(), 0, 0,
                        "an STR file of more than " + std::to_string(kMaxDimension) + " rows");
        info_.width = kStrWidth;
        info_.height = static_cast<int>(rows);
        info_.form = PixelForm::rgb15();
        info_.stored = StoredPixels{0, static_cast<std::int64_t>(kStrRowBytes), 16};
        info_.strayBytes = source_->size() % kStrRowBytes;
    }

    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, info_.height);
        const std::uint64_t at = static_cast<std::uint64_t>(top) * kStrRowBytes;
        if (stride == kStrRowBytes) {
            // The file's rows are the picture's: one read, straight into place.
            requireAll(at, rows, kStrRowBytes * static_cast<std::size_t>(count));
            return;
        }
        for (int i = 0; i < count; ++i)
            requireAll(at + kStrRowBytes * static_cast<std::uint64_t>(i), rows + stride * static_cast<std::size_t>(i),
                       kStrRowBytes);
    }

    // Bit 15 of each word is no part of the colour.
    bool hasSpareBits() const noexcept override { return true; }
    std::uint64_t countSpareBits(const std::uint8_t* rows, int count, std::size_t stride) const override
    {
        if (stride == kStrRowBytes)
            return countTopBitWords(rows, kStrRowBytes * static_cast<std::size_t>(count));
        std::uint64_t words = 0;
        for (int i = 0; i < count; ++i)
            words += countTopBitWords(rows + stride * static_cast<std::size_t>(i), kStrRowBytes);
        return words;
    }

private:
    // The rows were all there when the file was opened; a file that shrank
    // since reads beyond its end.
    void requireAll(std::uint64_t at, std::uint8_t* into, std::size_t n)
    {
        if (source_->copy(at, into, n) != n)
            throw ioError(io_code::readBeyondEnd, source_->path());
    }

    std::unique_ptr<ByteSource> source_;
};

class StrWriter final : public PictureWriter {
public:
    StrWriter(const Destination& destination, int height)
        : out_(destination),
          height_(height)
    {
    }

    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return kStrWidth; }
    int height() const noexcept override { return height_; }
    // White where the picture is narrower than the file's rows.
    std::uint8_t fill() const noexcept override { return 0xFF; }

    RowSpan band(int top, int count) override
    {
        requireRowsWithin(top, count, height_);
        band_.resize(kStrRowBytes * static_cast<std::size_t>(count));
        top_ = top;
        return RowSpan{band_.data(), static_cast<std::ptrdiff_t>(kStrRowBytes)};
    }

    void writeBand() override { write(top_, band_.data(), band_.size()); }

    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, height_);
        if (stride != kStrRowBytes)
            return false;
        write(top, rows, kStrRowBytes * static_cast<std::size_t>(count));
        return true;
    }

    void commit() override { out_.commit(); }

private:
    void write(int top, const std::uint8_t* bytes, std::size_t n)
    {
        out_.writeAt(static_cast<std::uint64_t>(top) * kStrRowBytes, bytes, n);
    }

    ReplacingFile out_;
    int height_;
    PixelForm form_ = PixelForm::rgb15();
    std::vector<std::uint8_t> band_;
    int top_ = 0;
};

// No header: the rows' place is known before any byte comes.
class StrStreamStart final : public StreamStart {
public:
    void take(const std::uint8_t*, std::size_t) override {}
    const std::optional<StreamRows>& rows() const noexcept override { return rows_; }
    std::unique_ptr<PictureReader> openRows(std::unique_ptr<ByteSource> rows) const override
    {
        return std::make_unique<StrReader>(std::move(rows));
    }
    // Any length is an STR file; one of no whole row is an empty picture.
    void requireComplete(std::uint64_t) const override {}

private:
    std::optional<StreamRows> rows_ = StreamRows{0, kStrRowBytes, kStrWidth, std::nullopt};
};

}  // namespace

std::unique_ptr<StreamStart> startStrStream()
{
    return std::make_unique<StrStreamStart>();
}

std::unique_ptr<PictureReader> openStrReader(std::unique_ptr<ByteSource> source)
{
    return std::make_unique<StrReader>(std::move(source));
}

std::unique_ptr<PictureReader> openStrReader(const std::filesystem::path& path)
{
    return openStrReader(std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly)));
}

std::unique_ptr<PictureWriter> createStrWriter(const Destination& destination, int width, int height,
                                               bool emptyAsEmptyFile)
{
    // Refused before the file is touched: no picture, or one that would
    // make a file the window could not open.
    if (width <= 0 || height <= 0) {
        if (!emptyAsEmptyFile || width < 0 || height < 0)
            throw Error(Fault::noPicture);
        return std::make_unique<StrWriter>(destination, 0);
    }
    if (height > kStrMaxWrittenRows)
        throw Error(Fault::tooLarge, {}, 0, 0,
                    "The picture is too large for an STR file: at most " + std::to_string(kStrMaxWrittenRows) +
                        " rows");
    return std::make_unique<StrWriter>(destination, height);
}

}  // namespace strview
