// SPDX-License-Identifier: MIT
#include "core/picture.h"

#include "core/errors.h"
#include "core/page_memory.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace strview {

// Checks a picture's size, then gives it one shared pixel buffer. The limits cap each side and the
// padded bytes of all rows together; blank() and forOverwrite() both go through make(), which
// throws before it allocates. Pictures sharing a buffer keep doing so until mutableBits() gives
// the one being written its own.
bool withinPictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height) noexcept
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    // Both factors are below 2^27 here, so the product cannot overflow 64 bits.
    return static_cast<std::uint64_t>(paddedRowBytes(bitsPerPixel, width)) * static_cast<std::uint64_t>(height) <=
           kMaxPixelBytes;
}

void requireDimensionLimits(std::int64_t width, std::int64_t height)
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        throw Error(Fault::outOfResources, {}, 0, 0, kDimensionLimitText);
}

void requirePictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height)
{
    // First, so that a side over the limit gets its own message; only the byte total can fail
    // after it.
    requireDimensionLimits(width, height);
    if (!withinPictureLimits(bitsPerPixel, width, height))
        throw Error(Fault::outOfResources, {}, 0, 0, kHeldPictureLimitText);
}

void requireWritableLimits(const char* fileKind, int bitsPerPixel, std::int64_t width, std::int64_t height)
{
    if (withinPictureLimits(bitsPerPixel, width, height))
        return;
    const bool tooWide = width > kMaxDimension || height > kMaxDimension;
    // fileKind brings its own article: "a PNG" reads "too large for a PNG file".
    throw Error(
        Fault::tooLarge, {}, 0, 0,
        std::string("The picture is too large for ") + fileKind + " file: at most " +
            (tooWide ? std::to_string(kMaxDimension) + " pixels wide and high" : std::string("1 GiB of pixels")));
}

Picture Picture::make(PixelForm form, std::int64_t width, std::int64_t height, bool fillWhite)
{
    requirePictureLimits(form.bitsPerPixel, width, height);
    const std::size_t rowBytes = paddedRowBytes(form.bitsPerPixel, width);
    const std::uint64_t total = static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height);

    std::shared_ptr<std::uint8_t[]> pixels;
    // With a side of 0 there is no buffer, and mutableBits() returns null.
    if (total > 0) {
        pixels = sharedPageMemory(total);
        if (fillWhite)
            std::memset(pixels.get(), 0xFF, total);
    }
    return Picture(std::move(form), static_cast<int>(width), static_cast<int>(height), rowBytes, std::move(pixels));
}

Picture Picture::blank(PixelForm form, std::int64_t width, std::int64_t height)
{
    return make(std::move(form), width, height, true);
}

// The caller must fill every row: small buffers hold whatever the allocator left.
Picture Picture::forOverwrite(PixelForm form, std::int64_t width, std::int64_t height)
{
    return make(std::move(form), width, height, false);
}

std::uint8_t* Picture::mutableBits()
{
    // With two holders the count is 2, so the writer copies; the other, then alone, writes in
    // place.
    if (pixels_ && pixels_.use_count() > 1) {
        auto own = sharedPageMemory(byteCount());
        std::memcpy(own.get(), pixels_.get(), byteCount());
        // Swapped in last: if the allocation throws, the picture keeps its old pixels.
        pixels_ = std::move(own);
    }
    return pixels_.get();
}

}  // namespace strview
