// SPDX-License-Identifier: MIT
#pragma once
// The bytes a Qt image reader hands a plug-in: a device from its current
// position on. A device that can seek is read in place, at any offset; one
// that can't (a socket, a process) is read piece by piece as its bytes come.

#include "core/byte_source.h"
#include "plugins/common/stream_bytes.h"

#include <QIODevice>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace strview::plugin {

// A file whose name leads to a device (or a folder): refused, as the
// thumbnailer and the window refuse it (/dev/zero named title.str would
// otherwise be read until the cap). A pipe or a socket is read as a device
// that can't seek, as its bytes come.
bool namesNoRegularFile(const QIODevice& device);

// A device that can seek, read in place. Raises "File access denied" for a
// file that is no regular file, "Read beyond end of file" for a device that
// fails to read.
std::unique_ptr<ByteSource> deviceSource(QIODevice& device);

// How much of a device that can't seek is read, in all: a stream that
// pauses, or never ends, is not waited on for ever. The time is the whole
// read's, not a pause's: one byte every few seconds ends too.
struct StreamBounds {
    std::chrono::milliseconds time{30'000};
    std::uint64_t bytes = kMaxStreamBytes;
};

// The bounds, the time shortened by STRVIEW_STREAM_MS in the environment
// (for the tests).
StreamBounds streamBounds();

// Hands take() the pieces of a device that can't seek as they come, until
// its end; raises as deviceSource() does, and refuses, saying so, a stream
// still going past its bounds.
void readPieces(QIODevice& device, const std::function<void(const std::uint8_t* bytes, std::size_t n)>& take,
                const StreamBounds& bounds = streamBounds());

}  // namespace strview::plugin
