#pragma once
// The bytes of a C stream that gdk-pixbuf opened on a file: read in place at
// any offset (pread on its descriptor, so nothing is held whole) when it is a
// regular file, or held whole, up to the plug-ins' cap, when it is not.

#include "core/byte_source.h"

#include <cstdio>
#include <memory>

namespace strview::plugin {

// Raises "File access denied" for a stream that can't be read, or a failure
// of kind refused for a stream beyond the cap.
std::unique_ptr<ByteSource> streamSource(std::FILE* stream);

}  // namespace strview::plugin
