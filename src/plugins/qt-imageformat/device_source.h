#pragma once
// The bytes a Qt image reader hands a plug-in: a device from its current
// position on. A device that can seek is read in place, at any offset; one
// that can't (a socket, a process) is held whole first, up to the plug-ins'
// cap.

#include "core/byte_source.h"

#include <QIODevice>

#include <memory>

namespace strview::plugin {

// A file whose name leads to a device, a pipe or a socket: refused, as the
// thumbnailer and the window refuse it (/dev/zero named title.str would
// otherwise be read until the cap).
bool namesNoRegularFile(const QIODevice& device);

// Raises "File access denied" for a file that is no regular file, "Read
// beyond end of file" for a device that fails to read, and a failure of kind
// refused for a stream beyond the cap.
std::unique_ptr<ByteSource> deviceSource(QIODevice& device);

}  // namespace strview::plugin
