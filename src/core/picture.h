// SPDX-License-Identifier: MIT
#pragma once
// The picture: a pixel form, a width, a height and the pixel bytes, rows from
// the top down, each padded to an even number of bytes.
//
// Copies share their pixel memory until one of them is written to, so handing
// a picture to the view (or keeping a copy of the shown one) costs nothing.

#include "core/pixel_form.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace strview {

// Pictures beyond these are refused before any memory is taken: no game picture
// comes near them, and they keep a hostile file header from asking for more
// memory than a desktop has.
inline constexpr std::int64_t kMaxDimension = 1 << 24;
inline constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{1} << 30;
// What strconv adds to "Out of system resources" for each of the two.
inline constexpr const char* kDimensionLimitText = "a picture is at most 16777216 pixels wide and high";
inline constexpr const char* kHeldPictureLimitText = "a picture the program holds takes at most 1 GiB";

// Whether a picture of that form and size may be made in memory: the window
// and whatever holds a whole picture check with these before taking memory.
bool withinPictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height) noexcept;
// Raises "Out of system resources" where withinPictureLimits says no.
void requirePictureLimits(int bitsPerPixel, std::int64_t width, std::int64_t height);
// Writers refuse, before any file is touched, a picture whose file the window
// could not open again: "The picture is too large for a KIND file: at most
// ..." naming the limit met.
void requireWritableLimits(const char* fileKind, int bitsPerPixel, std::int64_t width, std::int64_t height);
// Readers check only the dimensions a header asks for: a picture that is
// read a band at a time (strconv, --info) may be larger than one the
// program holds. Raises "Out of system resources" beyond kMaxDimension.
void requireDimensionLimits(std::int64_t width, std::int64_t height);

class Picture {
public:
    // The empty picture: width 0, height 0, no pixel bytes.
    Picture() = default;

    // A blank picture: every bit of every pixel set to 1 (white). A width or
    // height of 0 gives an empty picture that still reports both sizes.
    // Too large a picture raises "Out of system resources".
    static Picture blank(PixelForm form, std::int64_t width, std::int64_t height);
    // Same size checks, but the pixel bytes are left as they come: for readers
    // that fill every byte, so fresh memory is touched only once. Large pixel
    // memory is asked for in huge pages (core/page_memory.h).
    static Picture forOverwrite(PixelForm form, std::int64_t width, std::int64_t height);

    const PixelForm& form() const noexcept { return form_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool isEmpty() const noexcept { return width_ == 0 || height_ == 0; }

    std::size_t rowBytes() const noexcept { return rowBytes_; }
    std::size_t byteCount() const noexcept { return isEmpty() ? 0 : rowBytes_ * static_cast<std::size_t>(height_); }

    const std::uint8_t* bits() const noexcept { return pixels_.get(); }
    const std::uint8_t* row(int y) const noexcept { return pixels_.get() + rowBytes_ * static_cast<std::size_t>(y); }
    // Writable access first gives this picture memory of its own if it shares it.
    std::uint8_t* mutableBits();
    std::uint8_t* mutableRow(int y) { return mutableBits() + rowBytes_ * static_cast<std::size_t>(y); }

    // The colour of one pixel, in any form (slow; for tests and the inspector).
    // Defined with the conversions, in draw.cpp.
    Bgr pixel(int x, int y) const;

    bool sharesPixelsWith(const Picture& other) const noexcept
    {
        return pixels_ != nullptr && pixels_ == other.pixels_;
    }

private:
    Picture(PixelForm form, int width, int height, std::size_t rowBytes, std::shared_ptr<std::uint8_t[]> pixels)
        : form_(std::move(form)),
          width_(width),
          height_(height),
          rowBytes_(rowBytes),
          pixels_(std::move(pixels))
    {
    }
    static Picture make(PixelForm form, std::int64_t width, std::int64_t height, bool fillWhite);

    PixelForm form_;
    int width_ = 0;
    int height_ = 0;
    std::size_t rowBytes_ = 0;
    std::shared_ptr<std::uint8_t[]> pixels_;
};

}  // namespace strview
