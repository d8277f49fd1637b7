#include "plugins/common/streamed_rows.h"

#include "core/errors.h"
#include "core/picture.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/common/stream_bytes.h"

#include <algorithm>
#include <new>
#include <span>

namespace strview::plugin {

void StreamedRows::add(const std::uint8_t* bytes, std::size_t n)
{
    if (n > kMaxHeldBytes - std::min<std::uint64_t>(fed_, kMaxHeldBytes))
        throw Error(Refusal::tooLargeForStream, {});
    fed_ += n;
    partial_.insert(partial_.end(), bytes, bytes + n);
    // The reader of the bytes so far tells how long a row is, once one is whole.
    if (rowBytes_ == 0) {
        const auto reader = openReader(kind_, std::make_unique<MemorySource>(std::span(partial_)));
        if (reader->info().height == 0)
            return;
        width_ = reader->info().width;
        rowBytes_ = paddedRowBytes(reader->info().form.bitsPerPixel, width_);
    }
    const std::size_t rows = partial_.size() / rowBytes_;
    if (rows == 0)
        return;
    const std::int64_t height = std::int64_t{height_} + static_cast<std::int64_t>(rows);
    requirePictureLimits(24, width_, height);
    const std::size_t rgbRowBytes = static_cast<std::size_t>(width_) * 3;
    grow(rgbRowBytes * static_cast<std::size_t>(height));
    // These whole rows are a file of their own, read through the format's reader.
    const auto reader = openReader(kind_, std::make_unique<MemorySource>(std::span(partial_.data(), rows * rowBytes_)));
    std::uint8_t* into = rgb_.get() + rgbRowBytes * static_cast<std::size_t>(height_);
    readRgbRows(*reader, [&](int y) { return into + rgbRowBytes * static_cast<std::size_t>(y); });
    height_ = static_cast<int>(height);
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(rows * rowBytes_));
}

void StreamedRows::grow(std::size_t bytes)
{
    if (bytes <= capacity_)
        return;
    // Doubling, so that a stream of small pieces costs few copies.
    const std::size_t capacity = std::max(bytes, std::min<std::size_t>(capacity_ * 2, kMaxPixelBytes));
    auto* grown = static_cast<std::uint8_t*>(std::realloc(rgb_.get(), capacity));
    if (!grown)
        throw std::bad_alloc();
    (void)rgb_.release();
    rgb_.reset(grown);
    capacity_ = capacity;
}

std::uint8_t* StreamedRows::release() noexcept
{
    capacity_ = 0;
    return rgb_.release();
}

}  // namespace strview::plugin
