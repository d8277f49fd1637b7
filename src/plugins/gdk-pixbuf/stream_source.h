// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a C stream that gdk-pixbuf opened on a file: read in place at
// any offset (pread on its descriptor, so nothing is held whole). Only a
// regular file is read.

#include "core/byte_source.h"

#include <cstdio>
#include <memory>

namespace strview::plugin {

// Raises "File access denied" for a stream that can't be read or is no
// regular file.
std::unique_ptr<ByteSource> streamSource(std::FILE* stream);

}  // namespace strview::plugin
