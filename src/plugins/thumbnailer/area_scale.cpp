// SPDX-License-Identifier: MIT
#include "plugins/thumbnailer/area_scale.h"

#include "core/colour.h"
#include "core/draw.h"
#include "core/little_endian.h"

#include <algorithm>
#include <stdexcept>

namespace strview::thumbnail {

// Shrinks a picture by area in integer arithmetic. fitInto gives the target size, and an
// AreaScaler built with such a size takes the source rows top-down, in bands of any height. Rows
// go into running sums for the current output row; once the last source row that touches it is in,
// the sums are weighted by column, divided by the area and stored. take() hands the picture over
// and needs all source rows added first.
Size fitInto(int width, int height, int longest)
{
    const std::int64_t side = std::max(width, height);
    if (side <= longest)
        return {width, height};
    const auto scaled = [&](std::int64_t v) {
        // Adding side / 2 rounds to nearest, and the floor of 1 keeps a thin side alive: 1000 x 1
        // into 256 gives (256 + 500) / 1000 = 0, raised to 1.
        return static_cast<int>(std::max<std::int64_t>(1, (v * longest + side / 2) / side));
    };
    return {scaled(width), scaled(height)};
}

AreaScaler::AreaScaler(const PixelForm& form, int sourceWidth, int sourceHeight, Size size)
    : form_(form),
      sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      size_(size)
{
    // With no more output rows than source rows, a source row is no taller than an output row and
    // touches two at most, which is all addRow handles.
    if (size.width < 1 || size.height < 1 || size.width > sourceWidth || size.height > sourceHeight)
        throw std::invalid_argument("an area scaler only shrinks");
    result_ = Picture::forOverwrite(PixelForm::bgr24(), size.width, size.height);
    const auto channels = static_cast<std::size_t>(sourceWidth) * 3;
    whole_.assign(channels, 0);
    partial_.assign(channels, 0);
    channels_.resize(channels);

    // Source column x covers [x * width, (x + 1) * width) units, output
    // column c covers [c * sourceWidth, (c + 1) * sourceWidth).
    const std::int64_t out = size.width, in = sourceWidth;
    // Five source columns into two: output 0 covers units 0 to 5 and takes weights 2, 2, 1 from
    // columns 0 to 2; output 1 starts at column 2 again with 1, 2, 2. Each output column's weights
    // add up to sourceWidth.
    for (std::int64_t c = 0; c < out; ++c) {
        const std::int64_t from = c * in, to = (c + 1) * in;
        columnStart_.push_back(static_cast<int>(from / out));
        columnWeightStart_.push_back(columnWeights_.size());
        for (std::int64_t x = from / out; x * out < to; ++x)
            columnWeights_.push_back(static_cast<std::uint32_t>(std::min((x + 1) * out, to) - std::max(x * out, from)));
    }
    // One entry past the last column, so that entry c + 1 ends the run of weights for the last
    // column too.
    columnWeightStart_.push_back(columnWeights_.size());
}

void AreaScaler::addRows(const std::uint8_t* rows, std::size_t stride, int count)
{
    for (int i = 0; i < count; ++i)
        addRow(rows + stride * static_cast<std::size_t>(i));
}

void AreaScaler::addRow(const std::uint8_t* row)
{
    if (sourceY_ >= sourceHeight_)
        throw std::out_of_range("more rows than the picture has");
    const std::uint64_t outHeight = static_cast<std::uint64_t>(size_.height);
    const std::uint64_t start = static_cast<std::uint64_t>(sourceY_) * outHeight;
    const std::uint64_t end = start + outHeight;
    const std::uint64_t rowEnd = static_cast<std::uint64_t>(outY_ + 1) * static_cast<std::uint64_t>(sourceHeight_);
    ++sourceY_;
    const auto width = static_cast<std::size_t>(sourceWidth_);

    // Five rows into two: rows 0 and 1 end at units 2 and 4, within the first output row's 5; row
    // 2 covers 4 to 6 and is split, one unit to each.
    if (end <= rowEnd) {
        // Most rows of a large reduction: added as they are, in one pass.
        std::uint32_t* sum = whole_.data();
        if (form_.is15Bit()) {
            for (std::size_t x = 0; x < width; ++x) {
                const unsigned word = load16(row + 2 * x);
                sum[3 * x] += widen5(word);
                sum[3 * x + 1] += widen5(word >> 5);
                sum[3 * x + 2] += widen5(word >> 10);
            }
        } else if (form_.is24Bit()) {
            for (std::size_t i = 0; i < 3 * width; ++i)
                sum[i] += row[i];
        } else {
            std::vector<Bgr> colours(width);
            decodeRow(form_, row, 0, sourceWidth_, colours.data());
            for (std::size_t x = 0; x < width; ++x) {
                sum[3 * x] += colours[x].b;
                sum[3 * x + 1] += colours[x].g;
                sum[3 * x + 2] += colours[x].r;
            }
        }
        if (end == rowEnd)
            finishOutputRow();
        return;
    }

    // A row split between two output rows: its share of each.
    std::vector<Bgr> colours(width);
    decodeRow(form_, row, 0, sourceWidth_, colours.data());
    for (std::size_t x = 0; x < width; ++x) {
        channels_[3 * x] = colours[x].b;
        channels_[3 * x + 1] = colours[x].g;
        channels_[3 * x + 2] = colours[x].r;
    }
    // The order matters: finishOutputRow clears the partial sums and moves outY_ on, so the second
    // share lands in the next output row. It leaves channels_ alone, which serves both shares.
    addWeighted(rowEnd - start);
    finishOutputRow();
    addWeighted(end - rowEnd);
}

void AreaScaler::addWeighted(std::uint64_t weight)
{
    for (std::size_t i = 0; i < channels_.size(); ++i)
        partial_[i] += weight * channels_[i];
}

void AreaScaler::finishOutputRow()
{
    const std::uint64_t outHeight = static_cast<std::uint64_t>(size_.height);
    const std::uint64_t area = static_cast<std::uint64_t>(sourceWidth_) * static_cast<std::uint64_t>(sourceHeight_);
    std::uint8_t* out = result_.mutableRow(outY_);
    for (int c = 0; c < size_.width; ++c) {
        const auto first = static_cast<std::size_t>(columnStart_[static_cast<std::size_t>(c)]);
        const std::size_t from = columnWeightStart_[static_cast<std::size_t>(c)];
        const std::size_t to = columnWeightStart_[static_cast<std::size_t>(c) + 1];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            // Below 255 x area: sums of 255 at most, weighted by units that
            // add up to the output pixel's area.
            std::uint64_t total = 0;
            for (std::size_t k = from; k < to; ++k) {
                const std::size_t i = 3 * (first + k - from) + channel;
                total += columnWeights_[k] * (whole_[i] * outHeight + partial_[i]);
            }
            // Half the area rounds to nearest: a flat 200 shrunk from 5 x 5 gives (200 x 25 + 12)
            // / 25 = 200.
            out[3 * static_cast<std::size_t>(c) + channel] = static_cast<std::uint8_t>((total + area / 2) / area);
        }
    }
    std::fill(whole_.begin(), whole_.end(), 0);
    std::fill(partial_.begin(), partial_.end(), 0);
    ++outY_;
}

Picture AreaScaler::take()
{
    // The last source row ends exactly where the last output row does, so a full count means the
    // whole result is written.
    if (sourceY_ != sourceHeight_)
        throw std::logic_error("the picture's rows are not all in");
    return std::move(result_);
}

}  // namespace strview::thumbnail
