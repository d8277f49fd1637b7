#pragma once
// Bytes held in memory and owned: what a stream of unknown length becomes
// before a reader can look at it (an STR file's height is its length). The
// plug-ins never hold more than kMaxHeldBytes (rgb_rows.h).

#include "core/byte_source.h"

#include <cstdint>
#include <vector>

namespace strview::plugin {

// Bytes held in memory, owned: what a stream of unknown length becomes.
class HeldBytes final : public ByteSource {
public:
    explicit HeldBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), view_(bytes_) {}
    std::uint64_t size() const override { return view_.size(); }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        return view_.copy(offset, destination, n);
    }

private:
    std::vector<std::uint8_t> bytes_;
    MemorySource view_;
};

}  // namespace strview::plugin
