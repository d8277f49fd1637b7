// SPDX-License-Identifier: MIT
#include "formats/wad/wad_file.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/picture.h"
#include "core/replacing_file.h"
#include "core/write_turn.h"
#include "formats/wad/range_copy.h"
#include "formats/wad/wad_layout.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace strview {

namespace {

// A picture goes into the block only at the block's own size: anything else
// would leave old rows behind, or need rows that aren't there.
void requireFit(int width, int height, const WadBlock& block, const std::filesystem::path& path)
{
    if (width == kWadWidth && height == block.rows())
        return;
    throw Error::wadMismatch(path, width, height, kWadWidth, block.rows());
}

// Writing the block in place would leave a mixture of old and new rows after
// a failure or a crash part-way. So the new file is made whole beside the old
// one: the bytes around the block are copied at once, the rows written where
// they belong as the bands come, and the rename at commit() swaps the files in
// one step. The price is room for a second copy of the file for a moment.
class WadWriter final : public PictureWriter {
public:
    WadWriter(const std::filesystem::path& path, int width, int height, bool keepRowsNotWritten)
        : turn_(path),
          keepRowsNotWritten_(keepRowsNotWritten)
    {
        std::uint64_t oldSize = 0;
        {
            // Opened for writing, as the block is to be written: a missing or
            // read-only file is refused before anything else.
            FileSource old(File::openExisting(path, File::Access::ReadWrite));
            // A file that doesn't hold its block is refused, as Open WAD
            // refuses it, rather than grown to what its size field says.
            block_ = findWadBlock(old);
            oldSize = old.size();
        }
        requireFit(width, height, block_, path);
        // A block of no rows takes no picture, as no other file does.
        if (height == 0)
            throw Error(Fault::noPicture);
        // Nor does one larger than any reader opens (a block of up to 4 GiB
        // may claim it): what every reader refuses is not written either.
        requireWritableLimits("a WAD", 24, width, height);
        height_ = height;

        replacing_.emplace(path);
        const File from = File::openExisting(path, File::Access::ReadOnly);
        File& file = replacing_->file();
        if (keepRowsNotWritten_) {
            // Pages put back: the old block stays wherever no row comes.
            copySameRange(from, file, 0, oldSize);
            return;
        }
        copySameRange(from, file, 0, block_.offset);
        const std::uint64_t rowsEnd = block_.offset + block_.wholeRowBytes();
        if (oldSize > rowsEnd)
            copySameRange(from, file, rowsEnd, oldSize - rowsEnd);
    }

    const PixelForm& form() const noexcept override { return form_; }
    int width() const noexcept override { return kWadWidth; }
    int height() const noexcept override { return height_; }

    RowSpan band(int top, int count) override
    {
        requireRowsWithin(top, count, height_);
        const std::size_t bytes = kWadRowBytes * static_cast<std::size_t>(count);
        if (bytes > capacity_) {
            buffer_.reset();
            buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
            capacity_ = bytes;
        }
        bandTop_ = top, bandRows_ = count;
        return RowSpan{buffer_.get(), static_cast<std::ptrdiff_t>(kWadRowBytes)};
    }

    void writeBand() override
    {
        swapRedAndBlue(buffer_.get(), static_cast<std::size_t>(bandRows_) * kWadWidth);
        replacing_->file().writeAt(block_.offset + kWadRowBytes * static_cast<std::uint64_t>(bandTop_), buffer_.get(),
                                   kWadRowBytes * static_cast<std::size_t>(bandRows_));
        rowsWritten_ += bandRows_;
        bandRows_ = 0;
    }

    // Rows of blue, green, red bytes (a BMP's) lying end to end are the
    // block's rows once red and blue are exchanged: exchanged on the way into
    // the band, one pass over the bytes where copying them into band() and
    // exchanging them there took two.
    bool writeRowsAsTheyAre(int top, int count, const std::uint8_t* rows, std::size_t stride) override
    {
        if (stride != kWadRowBytes)
            return false;
        std::uint8_t* band = this->band(top, count).row(0);
        const std::size_t bytes = kWadRowBytes * static_cast<std::size_t>(count);
        swapRedAndBlue(rows, band, static_cast<std::size_t>(count) * kWadWidth);
        replacing_->file().writeAt(block_.offset + kWadRowBytes * static_cast<std::uint64_t>(top), band, bytes);
        rowsWritten_ += count;
        bandRows_ = 0;
        return true;
    }

    void commit() override
    {
        if (rowsWritten_ < height_ && !keepRowsNotWritten_)
            throw std::logic_error("a WAD block committed before all its rows were written");
        replacing_->commit();
    }

private:
    // Held from before the table is read until the writer goes, after the
    // rename: another writer's change can't fall between them.
    WriteTurn turn_;
    const PixelForm form_ = PixelForm::bgr24();
    bool keepRowsNotWritten_;
    WadBlock block_;
    int height_ = 0;
    std::optional<ReplacingFile> replacing_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    int bandTop_ = 0;
    int bandRows_ = 0;
    std::int64_t rowsWritten_ = 0;
};

}  // namespace

std::unique_ptr<PictureWriter> createWadWriter(const std::filesystem::path& path, int width, int height,
                                               bool keepRowsNotWritten)
{
    return std::make_unique<WadWriter>(path, width, height, keepRowsNotWritten);
}

}  // namespace strview
