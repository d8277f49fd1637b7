// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks share: a picture as an STR file gives it, and a place
// for their scratch files.

#include "core/picture.h"
#include "picture_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace strview::bench {

// Every byte different from its neighbours, so that no conversion takes a shortcut.
constexpr fixture::Pattern kStrPattern{.every = 2048};

// A 640-wide picture of the 15-bit form: the one the STR file
// fixture::strFile(height, 0, kStrPattern) holds.
inline Picture strPicture(int height)
{
    Picture picture = Picture::blank(PixelForm::rgb15(), 640, height);
    std::uint8_t* bits = picture.mutableBits();
    for (std::size_t i = 0; i < picture.byteCount(); ++i)
        bits[i] = kStrPattern.at(i);
    return picture;
}

// One open (or one taking of fresh memory) before the timed ones, so that the figures are those of a program
// that has run a while. The first open after the file was written is several
// times slower on the development machine, a virtual machine: the system
// clears every page it hands out, and clearing memory the host has taken
// back (as it takes freed memory) waits for the host.
template <typename Open>
void openOnceUntimed(Open open)
{
    (void)open();
}

inline std::filesystem::path scratchPath(const char* name)
{
    return std::filesystem::temp_directory_path() / name;
}

// Writes the pieces one after the other, so that a large file needs no copy
// of them all in memory.
inline void writePieces(const std::filesystem::path& path, std::initializer_list<const fixture::Bytes*> pieces)
{
    std::ofstream out(path, std::ios::binary);
    for (const fixture::Bytes* piece : pieces)
        out.write(reinterpret_cast<const char*>(piece->data()), static_cast<std::streamsize>(piece->size()));
}

}  // namespace strview::bench

namespace strview::bench {

// The 15-bit word of pixel (x, y) of a smooth picture, as a painted or
// photographed loading screen is: slow waves of colour, each channel a
// level off here and there as dithering leaves it.
inline std::uint16_t smoothWord(int x, int y)
{
    const auto wave = [](double t) { return static_cast<int>(15.5 + 15.4 * std::sin(t)); };
    // A cheap hash of the place: the same picture on every run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const auto nudge = [&](int level, int shift) {
        const int step = (h >> shift & 7) == 0 ? 1 : (h >> shift & 7) == 1 ? -1 : 0;
        return std::clamp(level + step, 0, 31);
    };
    const int r = nudge(wave(x / 97.0 + y / 211.0), 0);
    const int g = nudge(wave(x / 53.0 - y / 173.0 + 1), 3);
    const int b = nudge(wave((x + y) / 131.0 + 2 + std::sin(y / 401.0)), 6);
    return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
}

}  // namespace strview::bench
