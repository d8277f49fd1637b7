#pragma once
// What the benchmarks share: a picture as an STR file gives it, and a place
// for their scratch files.

#include "core/bitmap.h"

#include <cstdint>
#include <filesystem>

namespace strview::bench {

// A 640-wide picture of the 15-bit form, every byte different from its
// neighbours so that no conversion takes a shortcut.
inline TBitmap strPicture(int height)
{
    TBitmap picture = TBitmap::blank(PixelForm::rgb15(), 640, height);
    std::uint8_t* bits = picture.mutableBits();
    for (std::size_t i = 0; i < picture.byteCount(); ++i)
        bits[i] = static_cast<std::uint8_t>(i * 37 + (i >> 11));
    return picture;
}

inline std::filesystem::path scratchPath(const char* name)
{
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace strview::bench
