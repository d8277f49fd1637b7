#pragma once
// Decompression bombs: a file of a few dozen bytes may claim a picture of
// hundreds of millions of pixels (a BMP whose pixel data stop at once, a
// run-length file that ends its picture in two bytes, a PNG whose image data
// inflate a thousand times), and whoever turns it into pixels pays in memory,
// time and disk for what the file never held. Real files don't do that: a
// 24-bit PNG inflates at most 1032 times (344 pixels a byte), a run-length BMP
// codes at most 255 pixels in two bytes, a plain BMP holds at most 8 pixels
// a byte. So a picture of more than kPixelsPerFileByte pixels for each byte
// of its file (and more than kPixelsForAnyFile, so that a small blank picture
// of a few bytes still opens) is refused before any pixel is made, unless the
// user lifts the limit, as image libraries let their users do.
//
// Any caller that turns a file into pixels asks here (strconv, the
// thumbnailer, the plug-ins): one rule, one message.

#include <cstdint>
#include <filesystem>

namespace strview {

inline constexpr std::uint64_t kPixelsPerFileByte = 4096;
inline constexpr std::uint64_t kPixelsForAnyFile = std::uint64_t{1} << 22;  // 2048 x 2048

// The most pixels a file of `fileBytes` bytes is taken to hold.
std::uint64_t pixelBudgetFor(std::uint64_t fileBytes) noexcept;

// Whether a width x height picture fits the budget of a file of `fileBytes`
// bytes.
bool withinPixelBudget(std::int64_t width, std::int64_t height, std::uint64_t fileBytes) noexcept;

// Raises Fault::overBudget, naming `file`, the picture's size, the file's
// and the limit, where withinPixelBudget() says no. A caller whose user lifted
// the limit doesn't call it.
void requirePixelBudget(std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                        const std::filesystem::path& file = {});

}  // namespace strview
