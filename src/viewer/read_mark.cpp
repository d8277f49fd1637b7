// SPDX-License-Identifier: MIT
#include "viewer/read_mark.h"

#include <cstring>

namespace strview {

std::uint64_t checksumOf(const Picture& picture) noexcept
{
    // FNV-1a over 8-byte words, then the tail byte by byte: an accidental
    // match of two different blocks is a chance in 2^64, which is all a
    // question before a write needs (no one forges a block to avoid it).
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = 14695981039346656037ULL;
    const std::size_t bytes =
        (static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.form().bitsPerPixel) + 7) / 8;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        std::size_t at = 0;
        for (; at + 8 <= bytes; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + at, 8);
            hash = (hash ^ word) * kPrime;
        }
        for (; at < bytes; ++at)
            hash = (hash ^ row[at]) * kPrime;
    }
    return hash;
}

ReadMark::ReadMark(const std::filesystem::path& file, const Picture& block)
    : file_(file),
      identity_(identityOf(file)),
      stamp_(stampOf(file)),
      width_(block.width()),
      height_(block.height()),
      checksum_(checksumOf(block))
{
}

bool ReadMark::looksAsRead() const
{
    return stamp_.exists && stampOf(file_) == stamp_ && identityOf(file_) == identity_;
}

bool ReadMark::sameBlock(const Picture& block) const noexcept
{
    return block.width() == width_ && block.height() == height_ && checksumOf(block) == checksum_;
}

}  // namespace strview
