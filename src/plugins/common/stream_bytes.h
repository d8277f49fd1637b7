// SPDX-License-Identifier: MIT
#pragma once
// The bytes a host program hands a plug-in, as the readers take them: a file
// or device that can be read at any offset is read in place, nothing held. A
// stream of unknown length (a gdk-pixbuf loader fed in pieces, a Qt device
// that can't seek) is decoded as its pieces come instead (streamed_rows.h).

#include "core/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace strview::plugin {

// The most of a stream whose length is its picture's height (STR) that is
// decoded and held until it ends: the largest game pictures are a few
// megabytes, and a desktop program opening a thumbnail must not be made to
// take gigabytes.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;

// The most of a stream the plug-in reads itself (the Qt plug-in, from a
// device that can't seek), held or passed by (a WAD stream's table and what
// follows its block are passed by): a stream that never ends is not read
// for ever. As much as strconv reads from a pipe. gdk-pixbuf's loader reads
// nothing itself: its host feeds it, at the host's pace and cost, and what
// passes by costs the loader nothing.
inline constexpr std::uint64_t kMaxStreamBytes = std::uint64_t{1} << 30;

// The refusal of a stream longer than that.
std::string streamTooLongText();

// Up to n bytes at that offset into destination: how many it read, 0 at the
// end, a failure raised as the host's own.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* destination, std::size_t n)>;

// `size` bytes read in place by readAt, which may read fewer than asked:
// it is asked again for the rest until it reads none (the file shrank, and
// the reader says what is missing).
std::unique_ptr<ByteSource> readInPlace(std::uint64_t size, ReadAt readAt);

}  // namespace strview::plugin
