// SPDX-License-Identifier: MIT
#pragma once
// Shrinking a picture by area: each pixel of the result is the mean of the
// part of the source it covers, fractions of pixels at its edges counted by
// the fraction they cover. No source pixel is skipped, so the fine stripes and
// dithering of a game picture blend instead of aliasing, and rows can be fed
// in bands as they are read: the memory is a few rows of sums, whatever the
// source's height.

#include "core/picture.h"

#include <cstdint>
#include <vector>

namespace strview::thumbnail {

// The size that fits a width x height picture into a square of `longest`
// pixels, keeping its shape (each side at least 1); a picture that fits
// already keeps its size. Sides are at most kMaxDimension and longest is
// positive, so the products stay far inside 64 bits.
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
Size fitInto(int width, int height, int longest);

class AreaScaler {
public:
    // Rows of sourceWidth pixels of `form` (the 15-bit and 24-bit forms the
    // quickest), sourceHeight of them, shrunk to width x height; neither
    // result side may exceed the source's.
    AreaScaler(const PixelForm& form, int sourceWidth, int sourceHeight, Size size);

    // The next `count` source rows, top-down, `stride` bytes apart.
    void addRows(const std::uint8_t* rows, std::size_t stride, int count);

    // The result in the 24-bit form, once every source row has been added.
    Picture take();

private:
    void addRow(const std::uint8_t* row);
    // Adds a decoded row with a weight to the partial sums.
    void addWeighted(std::uint64_t weight);
    void finishOutputRow();

    PixelForm form_;
    int sourceWidth_, sourceHeight_;
    Size size_;
    Picture result_;
    int sourceY_ = 0;  // the next source row
    int outY_ = 0;     // the output row being summed
    // Each source row covers size_.height units of height, each output row
    // sourceHeight_ of them: a source row adds its channels times the units
    // it shares with the output row. Rows wholly inside one are only added
    // (`whole_`), their weight applied when the output row is done.
    std::vector<std::uint32_t> whole_;    // 255 x 2^24 at most: fits
    std::vector<std::uint64_t> partial_;  // rows split between two output rows
    std::vector<std::uint8_t> channels_;  // the row being added, blue, green, red
    // For each output column, the first source column it covers and the
    // weights (units of width shared) of the columns it covers.
    std::vector<int> columnStart_;
    std::vector<std::uint32_t> columnWeights_;
    std::vector<std::size_t> columnWeightStart_;
};

}  // namespace strview::thumbnail
