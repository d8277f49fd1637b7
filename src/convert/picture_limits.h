#pragma once
// The size checks a picture gets when it is made, for the conversions that
// never make the whole picture: a file the window would refuse to open is
// refused here too, with the same message, however little memory streaming
// it would take.

#include "core/bitmap.h"
#include "core/errors.h"

#include <cstdint>

namespace strview {

inline bool withinPictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height)
{
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    // Both factors are below 2^27 here, so the product cannot overflow.
    return static_cast<std::uint64_t>(paddedRowBytes(bitsPerPixel, width)) * static_cast<std::uint64_t>(height) <=
           kMaxPixelBytes;
}

inline void requirePictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height)
{
    if (!withinPictureLimits(bitsPerPixel, width, height))
        throw Error(kOutOfResources);
}

}  // namespace strview
