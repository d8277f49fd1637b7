#pragma once
// Standard input as a file: read to its end into an unnamed temporary file
// (in TMPDIR, or /tmp), which no one else sees and which vanishes with the
// program however it ends. Readers then seek in it as in any file, and an STR
// from a pipe takes its height from the bytes that arrived.

#include "core/byte_source.h"

#include <memory>

namespace strview {

std::unique_ptr<ByteSource> readStandardInput();

}  // namespace strview
