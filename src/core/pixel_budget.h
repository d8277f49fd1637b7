// SPDX-License-Identifier: MIT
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
// What is written counts as what is read: a file written from a picture
// (an STR's rows padded to 640 columns included) may hold no more pixels
// than the file the picture came from is taken to describe, so that 54
// bytes of BMP don't become a gigabyte of STR.
//
// The registry asks here at its door (formats/registry.h): every reader it
// opens, and every writer given the file its picture came from. One rule,
// one message.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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

// Raises Fault::overBudget, naming `file` (the one the picture came from),
// where a file of kind `kindName` ("STR") that would hold width x height
// pixels exceeds the budget of a `fileBytes`-byte file.
void requireWrittenPixelBudget(std::string_view kindName, std::int64_t width, std::int64_t height,
                               std::uint64_t fileBytes, const std::filesystem::path& file = {});

}  // namespace strview
