#include "formats/bmp_rle.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace strview::bmp {

namespace {

// The data read a byte at a time through a small buffer, up to the end of the file.
class ByteStream {
public:
    ByteStream(ByteSource& source, std::uint64_t offset) : source_(source), next_(offset) {}

    // False once the data have ended.
    bool get(std::uint8_t& byte)
    {
        if (at_ == length_) {
            length_ = source_.copy(next_, buffer_.data(), buffer_.size());
            next_ += length_;
            at_ = 0;
            if (length_ == 0)
                return false;
        }
        byte = buffer_[at_++];
        return true;
    }

private:
    ByteSource& source_;
    std::uint64_t next_;
    std::array<std::uint8_t, 16 * 1024> buffer_;
    std::size_t at_ = 0;
    std::size_t length_ = 0;
};

// Where decoded pixels go: x and y count from the bottom-left corner, as the
// data do, and pixels outside the picture are dropped.
class Canvas {
public:
    Canvas(TBitmap& picture, const std::vector<Bgr>& palette)
        : bits_(picture.mutableBits()), rowBytes_(picture.rowBytes()), width_(picture.width()),
          height_(picture.height()), palette_(palette)
    {
    }

    bool pastLastRow() const { return y_ >= height_; }

    void put(unsigned index)
    {
        if (x_ < width_ && y_ < height_) {
            const Bgr c = index < palette_.size() ? palette_[index] : Bgr{};
            std::uint8_t* p = bits_ + rowBytes_ * static_cast<std::size_t>(height_ - 1 - y_) + 3 * static_cast<std::size_t>(x_);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
        // Held at the edge so that no run, however long the data, can overflow it.
        x_ = std::min<std::int64_t>(x_ + 1, width_);
    }
    void endOfLine()
    {
        x_ = 0;
        ++y_;
    }
    void move(unsigned dx, unsigned dy)
    {
        x_ = std::min<std::int64_t>(x_ + dx, width_);
        y_ = std::min<std::int64_t>(y_ + dy, height_);
    }

private:
    std::uint8_t* bits_;
    std::size_t rowBytes_;
    std::int64_t width_;
    std::int64_t height_;
    const std::vector<Bgr>& palette_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0;
};

void fillWithFirstEntry(TBitmap& picture, const std::vector<Bgr>& palette)
{
    const Bgr c = palette.empty() ? Bgr{} : palette[0];
    std::vector<std::uint8_t> row(picture.rowBytes(), 0);  // the row's padding byte stays 0
    for (int x = 0; x < picture.width(); ++x) {
        row[3 * static_cast<std::size_t>(x)] = c.b;
        row[3 * static_cast<std::size_t>(x) + 1] = c.g;
        row[3 * static_cast<std::size_t>(x) + 2] = c.r;
    }
    std::uint8_t* bits = picture.mutableBits();
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(bits + picture.rowBytes() * static_cast<std::size_t>(y), row.data(), row.size());
}

}  // namespace

TBitmap decodeRunLength(ByteSource& source, const Layout& layout)
{
    TBitmap picture = TBitmap::forOverwrite(PixelForm::bgr24(), layout.width, layout.height);
    if (picture.isEmpty())
        return picture;
    fillWithFirstEntry(picture, layout.palette);

    const bool fourBits = layout.coding == Coding::rle4;
    ByteStream data(source, layout.pixelOffset);
    Canvas canvas(picture, layout.palette);
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    while (!canvas.pastLastRow() && data.get(count) && data.get(value)) {
        if (count > 0) {
            // A run: one index repeated, or with 4 bits two indices taking turns.
            for (unsigned i = 0; i < count; ++i)
                canvas.put(fourBits ? (i % 2 == 0 ? value >> 4 : value & 15u) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            canvas.endOfLine();
            break;
        case 1:  // end of picture
            return picture;
        case 2: {  // jump right and up
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!data.get(dx) || !data.get(dy))
                return picture;
            canvas.move(dx, dy);
            break;
        }
        default: {  // that many indices as they are, padded to a 16-bit boundary
            const unsigned n = value;
            const unsigned bytes = fourBits ? (n + 1) / 2 : n;
            std::uint8_t byte = 0;
            for (unsigned i = 0; i < bytes; ++i) {
                if (!data.get(byte))
                    return picture;
                if (fourBits) {
                    canvas.put(byte >> 4);
                    if (2 * i + 1 < n)
                        canvas.put(byte & 15u);
                } else {
                    canvas.put(byte);
                }
            }
            if (bytes % 2 == 1 && !data.get(byte))
                return picture;
            break;
        }
        }
    }
    return picture;
}

}  // namespace strview::bmp
