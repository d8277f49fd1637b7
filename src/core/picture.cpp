#include "core/picture.h"

#include "core/errors.h"

#include <algorithm>
#include <cstring>

namespace strview {

bool withinPictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height) noexcept
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    // Both factors are below 2^27 here, so the product cannot overflow 64 bits.
    return static_cast<std::uint64_t>(paddedRowBytes(bitsPerPixel, width)) * static_cast<std::uint64_t>(height) <=
           kMaxPixelBytes;
}

void requirePictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height,
                          const std::filesystem::path& path)
{
    if (!withinPictureLimits(bitsPerPixel, width, height))
        throw Error(Fault::outOfResources, path);
}

Picture Picture::make(PixelForm form, std::int64_t width, std::int64_t height, bool fillWhite)
{
    requirePictureLimits(form.bitsPerPixel, width, height);
    const std::size_t rowBytes = paddedRowBytes(form.bitsPerPixel, width);
    const std::uint64_t total = static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height);

    std::shared_ptr<std::uint8_t[]> pixels;
    if (total > 0) {
        pixels = std::make_shared_for_overwrite<std::uint8_t[]>(total);
        if (fillWhite)
            std::memset(pixels.get(), 0xFF, total);
    }
    return Picture(std::move(form), static_cast<int>(width), static_cast<int>(height), rowBytes, std::move(pixels));
}

Picture Picture::blank(PixelForm form, std::int64_t width, std::int64_t height)
{
    return make(std::move(form), width, height, true);
}

Picture Picture::forOverwrite(PixelForm form, std::int64_t width, std::int64_t height)
{
    return make(std::move(form), width, height, false);
}

std::uint8_t* Picture::mutableBits()
{
    if (pixels_ && pixels_.use_count() > 1) {
        auto own = std::make_shared_for_overwrite<std::uint8_t[]>(byteCount());
        std::memcpy(own.get(), pixels_.get(), byteCount());
        pixels_ = std::move(own);
    }
    return pixels_.get();
}

}  // namespace strview
