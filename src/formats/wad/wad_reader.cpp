// SPDX-License-Identifier: MIT
#include "formats/wad/wad_file.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/picture.h"
#include "formats/wad/wad_layout.h"

#include <algorithm>
#include <utility>

namespace strview {

namespace {

// Rows read at a time: a band stays in the cache between being read and
// having its red and blue exchanged, and at 384 KiB is more than a file's
// window, so it is read straight into place.
constexpr int kBandRows = 512;

}  // namespace

WadReader::WadReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source))
{
    describe(findWadBlock(*source_));
}

WadReader::WadReader(std::unique_ptr<ByteSource> source, const WadBlock& block)
    : source_(std::move(source))
{
    if (block.offset + block.wholeRowBytes() > source_->size())
        throw ioError(io_code::readBeyondEnd, source_->path());
    describe(block);
}

void WadReader::describe(const WadBlock& block)
{
    block_ = block;
    // A block of at most 4 GiB has fewer rows than a picture may have; the
    // window checks whether it can hold them when it makes the picture.
    info_.width = kWadWidth;
    info_.height = static_cast<int>(block_.rows());
    info_.form = PixelForm::bgr24();
    info_.stored = StoredPixels{block_.offset, static_cast<std::int64_t>(kWadRowBytes), 24};
    info_.block = StoredBlock{block_.entryCount, block_.offset, block_.size};
}

void WadReader::readRows(int top, int count, std::uint8_t* rows, std::size_t stride)
{
    requireRowsWithin(top, count, info_.height);
    // A row of 256 pixels of three bytes needs no padding, so rows that lie
    // end to end in memory take a whole band in one copy.
    const int bandRows = stride == kWadRowBytes ? kBandRows : 1;
    for (int done = 0; done < count;) {
        const int n = std::min(bandRows, count - done);
        const int y = top + done;
        std::uint8_t* into = rows + stride * static_cast<std::size_t>(done);
        const std::size_t bytes = kWadRowBytes * static_cast<std::size_t>(n);
        if (source_->copy(block_.offset + kWadRowBytes * static_cast<std::uint64_t>(y), into, bytes) != bytes)
            throw ioError(io_code::readBeyondEnd, source_->path());
        swapRedAndBlue(into, static_cast<std::size_t>(n) * kWadWidth);
        done += n;
    }
}

std::unique_ptr<WadReader> openWadReader(std::unique_ptr<ByteSource> source)
{
    return std::make_unique<WadReader>(std::move(source));
}

std::unique_ptr<WadReader> openWadReader(const std::filesystem::path& path)
{
    return openWadReader(std::make_unique<FileSource>(File::openExisting(path, File::Access::ReadOnly)));
}

}  // namespace strview
