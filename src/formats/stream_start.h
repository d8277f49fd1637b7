// SPDX-License-Identifier: MIT
#pragma once
// Where a picture's rows lie in a stream, told by its first bytes as they
// pass: for a plug-in that decodes a stream as its bytes come and holds none
// of it, only the part of a row that has come so far. The kinds whose rows
// lie end to end after a header (STR from the first byte, WAD after its
// table) each have one; the registry hands it out (startStream).

#include "core/byte_source.h"
#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace strview {

// The rows' place in the stream.
struct StreamRows {
    std::uint64_t first = 0;   // the stream's offset of the first row's first byte
    std::size_t rowBytes = 0;  // one row's bytes in the stream
    int width = 0;
    // As many rows as the header says; nothing where the stream's length
    // says (STR: its rows run to the end).
    std::optional<std::int64_t> rows;
};

class StreamStart {
public:
    virtual ~StreamStart() = default;

    // The stream's next n bytes, in order from its first. Once rows() is
    // known the rest is none of its business, and is not looked at. Holds
    // only the few bytes of the header it reads, however long the header.
    virtual void take(const std::uint8_t* bytes, std::size_t n) = 0;

    // The rows' place once the bytes taken tell it.
    virtual const std::optional<StreamRows>& rows() const noexcept = 0;

    // A reader of rows alone, whole and end to end as the stream holds them,
    // which reads them into the form the format's reader gives.
    virtual std::unique_ptr<PictureReader> openRows(std::unique_ptr<ByteSource> rows) const = 0;

    // The stream ended after `length` bytes: raises what the format's reader
    // raises for a file of that length where it stops before the rows'
    // place is known, or before every row the header promised.
    virtual void requireComplete(std::uint64_t length) const = 0;
};

}  // namespace strview
