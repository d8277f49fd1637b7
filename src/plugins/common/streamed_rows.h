// SPDX-License-Identifier: MIT
#pragma once
// A picture whose rows lie end to end in a stream (an STR file's from its
// first byte, a WAD file's block after its table), decoded to 8-bit red,
// green, blue as the stream's bytes come: the stream itself is never held,
// only the few header bytes its format reads (formats/stream_start.h) and
// the part of a row that has come so far. Where the stream's start tells the
// picture's size (WAD), the host makes its picture as soon as the stream has
// brought the bytes that a file of that size holds at the least, and each
// row is decoded straight into it; where only the stream's length does
// (STR), the rows decoded so far are held here for the host to take at the
// end.
// Whatever is refused stops there: nothing more is decoded.

#include "formats/file_kind.h"
#include "formats/stream_start.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace strview::plugin {

class StreamedRows {
public:
    // The host's picture, width x height, made as soon as the stream's start
    // tells that size: row y is written at pixels + y * stride.
    struct Target {
        std::uint8_t* pixels = nullptr;
        std::size_t stride = 0;
    };
    using MakeTarget = std::function<Target(int width, int height)>;
    // Rows [top, top + count) of the host's picture are decoded.
    using RowsDone = std::function<void(int top, int count)>;

    // A stream of a kind whose rows the registry can find as they pass (STR,
    // WAD). Without makeTarget every row is held here.
    explicit StreamedRows(FileKind kind, MakeTarget makeTarget = {}, RowsDone rowsDone = {});

    // The stream's next bytes. Refuses a picture larger than the window
    // opens and, as soon as the start says so, one of no whole row; rows
    // held here for a stream whose length is its height are refused past
    // kMaxHeldBytes of stream (stream_bytes.h). Bytes after the last row the
    // start promised are not looked at.
    void add(const std::uint8_t* bytes, std::size_t n);

    // The stream ended: refuses one that stopped before its rows' place was
    // told or before every row its start promised, as the format's reader
    // refuses such a file ("Read beyond end of file").
    void finish() const;

    // Whether the picture was made up front, in the host's memory.
    bool madeTarget() const noexcept { return target_.pixels != nullptr; }
    // The width once the start tells it; the rows decoded so far.
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Bytes of the stream kept undecoded: part of a row, or the rows that
    // came before the stream held enough bytes for its picture.
    std::size_t heldStreamBytes() const noexcept { return partial_.size() + waiting_.size(); }

    // The rows held here, width x 3 bytes each, end to end, in memory of
    // std::malloc's that the caller now owns (std::free); nothing once
    // handed over, or where they went to the host's picture.
    std::uint8_t* release() noexcept;

private:
    struct Free {
        void operator()(std::uint8_t* p) const noexcept { std::free(p); }
    };
    void begin(const StreamRows& layout);
    void makeTarget();
    void addRowBytes(const std::uint8_t* bytes, std::size_t n);
    void decode(const std::uint8_t* rows, std::size_t count);
    void grow(std::size_t bytes);

    std::unique_ptr<StreamStart> start_;
    MakeTarget makeTarget_;
    RowsDone rowsDone_;
    std::optional<StreamRows> layout_;
    std::uint64_t fed_ = 0;
    std::vector<std::uint8_t> partial_;  // the bytes of a row not yet whole
    int width_ = 0;
    int height_ = 0;
    Target target_;
    // The host's picture is not made yet: the rows' bytes so far wait.
    bool waitsForBytes_ = false;
    std::vector<std::uint8_t> waiting_;
    std::unique_ptr<std::uint8_t, Free> rgb_;
    std::size_t capacity_ = 0;
};

}  // namespace strview::plugin
