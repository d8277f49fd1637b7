// SPDX-License-Identifier: MIT
#pragma once
// Standard input as a file: read to its end into an unnamed temporary file
// (in TMPDIR, or /tmp), which no one else sees and which vanishes with the
// program however it ends. Readers then seek in it as in any file, and an STR
// from a pipe takes its height from the bytes that arrived. A terminal is
// refused, and so is input beyond kStandardInputLimit, before more of it is
// written to the disk.

#include "core/byte_source.h"
#include "core/picture.h"

#include <memory>

namespace strview {

// The largest picture the window opens.
inline constexpr std::uint64_t kStandardInputLimit = kMaxPixelBytes;

std::unique_ptr<ByteSource> readStandardInput();

}  // namespace strview
