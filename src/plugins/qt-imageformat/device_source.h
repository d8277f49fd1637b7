#pragma once
// The bytes a Qt image reader hands a plug-in: a device from its current
// position on. A device that can seek is read in place, at any offset; one
// that can't (a socket, a process) is read piece by piece as its bytes come.

#include "core/byte_source.h"

#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace strview::plugin {

// A file whose name leads to a device, a pipe or a socket: refused, as the
// thumbnailer and the window refuse it (/dev/zero named title.str would
// otherwise be read until the cap).
bool namesNoRegularFile(const QIODevice& device);

// A device that can seek, read in place. Raises "File access denied" for a
// file that is no regular file, "Read beyond end of file" for a device that
// fails to read.
std::unique_ptr<ByteSource> deviceSource(QIODevice& device);

// Hands take() the pieces of a device that can't seek as they come, until
// its end (or half a minute with nothing new); raises as deviceSource()
// does.
void readPieces(QIODevice& device, const std::function<void(const std::uint8_t* bytes, std::size_t n)>& take);

}  // namespace strview::plugin
