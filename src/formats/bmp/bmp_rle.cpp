// SPDX-License-Identifier: MIT
#include "formats/bmp/bmp_rle.h"

#include <algorithm>
#include <cstring>

namespace strview::bmp {

namespace {

// At most about this many checkpoints, whatever the height: 24 bytes each.
constexpr std::int64_t kMaxCheckpoints = 4096;
constexpr std::int64_t kMinCheckpointRows = 16;

}  // namespace

void RunLengthRows::ByteStream::seek(std::uint64_t offset)
{
    // Resuming where the last band stopped stays inside the buffer.
    if (offset >= start_ && offset - start_ <= length_) {
        at_ = static_cast<std::size_t>(offset - start_);
        return;
    }
    start_ = offset;
    at_ = 0;
    length_ = 0;
}

bool RunLengthRows::ByteStream::refill()
{
    start_ += length_;
    at_ = 0;
    length_ = source_.copy(start_, buffer_.data(), buffer_.size());
    return length_ > 0;
}

RunLengthRows::RunLengthRows(ByteSource& source, const Layout& layout)
    : data_(source),
      coding_(layout.coding),
      width_(layout.width),
      height_(layout.height),
      palette_(layout.palette),
      checkpointRows_(std::max(kMinCheckpointRows, (layout.height + kMaxCheckpoints - 1) / kMaxCheckpoints)),
      checkpoints_{Checkpoint{0, Cursor{layout.pixelOffset, 0, 0}}}
{
}

// The latest known state that comes no later than the first moment the
// cursor reaches row `low`.
RunLengthRows::Checkpoint RunLengthRows::startFor(std::int64_t low) const
{
    const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), low,
                                        [](std::int64_t row, const Checkpoint& c) { return row < c.row; });
    Checkpoint start = *(after - 1);  // the first checkpoint's row is 0
    if (resume_ && resume_->row <= low && resume_->cursor.offset > start.cursor.offset)
        start = *resume_;
    return start;
}

void RunLengthRows::fill(const Band& band) const
{
    const Bgr c = palette_.empty() ? Bgr{} : palette_[0];
    const std::size_t used = 3 * static_cast<std::size_t>(band.columns);
    const std::size_t rowBytes = paddedRowBytes(24, band.columns);
    // One pixel, doubled until the first row is full; that row copied to the others.
    std::uint8_t* first = band.rows;
    first[0] = c.b;
    first[1] = c.g;
    first[2] = c.r;
    for (std::size_t done = 3; done < used; done *= 2)
        std::memcpy(first + done, first, std::min(done, used - done));
    std::memset(first + used, 0, rowBytes - used);
    for (std::int64_t i = 1; i < band.high - band.low; ++i)
        std::memcpy(band.rows + band.stride * static_cast<std::size_t>(i), first, rowBytes);
}

void RunLengthRows::read(int top, int count, std::uint8_t* rows, std::size_t stride)
{
    read(top, count, rows, stride, 0, width_);
}

void RunLengthRows::read(int top, int count, std::uint8_t* rows, std::size_t stride, std::int64_t left,
                         std::int64_t columns)
{
    if (count <= 0 || columns <= 0)
        return;
    const Band band{rows, stride, height_ - top - count, height_ - top, left, columns};
    fill(band);
    if (lastRow_ && band.low > *lastRow_)
        return;  // above the rows the data reach
    const Checkpoint start = startFor(band.low);
    decode(start.cursor, band);
}

void RunLengthRows::decode(Cursor cursor, const Band& band)
{
    std::int64_t x = cursor.x;
    std::int64_t y = cursor.y;
    const auto putColour = [&](Bgr c) {
        if (x >= band.left && x - band.left < band.columns && y >= band.low && y < band.high) {
            std::uint8_t* p = band.rows + band.stride * static_cast<std::size_t>(band.high - 1 - y) +
                              3 * static_cast<std::size_t>(x - band.left);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
        // Held at the edge so that no run, however long the data, can overflow it.
        x = std::min(x + 1, width_);
    };
    const auto put = [&](unsigned index) { putColour(index < palette_.size() ? palette_[index] : Bgr{}); };
    // After a command that moved the cursor up from row `from`: the first
    // checkpoint past a multiple of checkpointRows_ is kept.
    const auto movedUp = [&](std::int64_t from) {
        if (y / checkpointRows_ > from / checkpointRows_ && from + 1 > checkpoints_.back().row)
            checkpoints_.push_back(Checkpoint{from + 1, Cursor{data_.offset(), x, y}});
    };
    const auto ended = [&] { lastRow_ = y; };

    data_.seek(cursor.offset);
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    while (y < band.high) {
        if (!data_.get(count) || !data_.get(value))
            return ended();
        if (count > 0) {
            // A run: one index repeated, or with 4 bits two indices taking
            // turns, or with 24 bits one colour of three bytes.
            Bgr colour{value, 0, 0};
            if (coding_ == Coding::rle24 && (!data_.get(colour.g) || !data_.get(colour.r)))
                return ended();
            if (y < band.low || y >= band.high) {
                x = std::min<std::int64_t>(x + count, width_);
                continue;
            }
            for (unsigned i = 0; i < count; ++i) {
                if (coding_ == Coding::rle24)
                    putColour(colour);
                else
                    put(coding_ == Coding::rle4 ? (i % 2 == 0 ? value >> 4 : value & 15u) : value);
            }
            continue;
        }
        const std::int64_t from = y;
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            return ended();
        case 2: {  // jump right and up
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!data_.get(dx) || !data_.get(dy))
                return ended();
            x = std::min<std::int64_t>(x + dx, width_);
            y = std::min<std::int64_t>(y + dy, height_);
            break;
        }
        default: {  // that many pixels as they are, padded to a 16-bit boundary
            const unsigned n = value;
            const bool fourBits = coding_ == Coding::rle4;
            const unsigned bytes = fourBits ? (n + 1) / 2 : coding_ == Coding::rle24 ? 3 * n : n;
            std::uint8_t byte = 0;
            if (coding_ == Coding::rle24) {
                Bgr colour;
                for (unsigned i = 0; i < n; ++i) {
                    if (!data_.get(colour.b) || !data_.get(colour.g) || !data_.get(colour.r))
                        return ended();
                    putColour(colour);
                }
            }
            for (unsigned i = 0; coding_ != Coding::rle24 && i < bytes; ++i) {
                if (!data_.get(byte))
                    return ended();
                if (fourBits) {
                    put(byte >> 4);
                    if (2 * i + 1 < n)
                        put(byte & 15u);
                } else {
                    put(byte);
                }
            }
            if (bytes % 2 == 1 && !data_.get(byte))
                return ended();
            break;
        }
        }
        if (y > from)
            movedUp(from);
    }
    // The first moment the cursor left the band: the band above starts here.
    resume_ = Checkpoint{band.high, Cursor{data_.offset(), x, y}};
}

}  // namespace strview::bmp
