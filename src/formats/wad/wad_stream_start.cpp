// SPDX-License-Identifier: MIT
#include "formats/wad/wad_file.h"

#include "core/errors.h"
#include "core/little_endian.h"
#include "formats/wad/wad_layout.h"

#include <algorithm>
#include <limits>

namespace strview {

namespace {

// The table's walk fed by the bytes as they pass: of the header only the
// field the walk needs next is kept, four bytes, so a table of 2^32 - 1
// entries (32 GiB) streams past in constant memory.
class WadStreamStart final : public StreamStart {
public:
    void take(const std::uint8_t* bytes, std::size_t n) override
    {
        while (n > 0 && !walk_.done()) {
            const std::uint64_t field = walk_.nextField();
            std::size_t used = 0;
            if (seen_ < field) {
                // The first word and the entries: not looked at.
                used = static_cast<std::size_t>(std::min<std::uint64_t>(n, field - seen_));
            } else {
                const auto into = static_cast<std::size_t>(seen_ - field);
                used = std::min(n, sizeof field_ - into);
                std::copy_n(bytes, used, field_ + into);
                if (into + used == sizeof field_)
                    found(load32(field_));
            }
            seen_ += used;
            bytes += used;
            n -= used;
        }
    }

    const std::optional<StreamRows>& rows() const noexcept override { return rows_; }

    std::unique_ptr<PictureReader> openRows(std::unique_ptr<ByteSource> rows) const override
    {
        // The rows alone are a block at offset 0, of no more than a block's size.
        const auto size = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(rows->size(), std::numeric_limits<std::uint32_t>::max()));
        return std::make_unique<WadReader>(std::move(rows), WadBlock{0, 0, size});
    }

    void requireComplete(std::uint64_t length) const override
    {
        // As Open WAD meets a file of that length: its table, or the block's
        // whole rows, run past the end.
        const auto& block = walk_.block();
        if (!block || length < block->offset + block->wholeRowBytes())
            throw ioError(io_code::readBeyondEnd);
    }

private:
    void found(std::uint32_t value)
    {
        walk_.give(value);
        if (const auto& block = walk_.block())
            rows_ = StreamRows{block->offset, kWadRowBytes, kWadWidth, block->rows()};
    }

    WadTableWalk walk_;
    std::uint64_t seen_ = 0;
    std::uint8_t field_[4] = {};
    std::optional<StreamRows> rows_;
};

}  // namespace

std::unique_ptr<StreamStart> startWadStream()
{
    return std::make_unique<WadStreamStart>();
}

}  // namespace strview
