// SPDX-License-Identifier: MIT
#pragma once
#ifndef STRVIEW_WAD_INTERNAL
#error "internal to the WAD format; include formats/wad/wad_file.h"
#endif
// Copying a stretch of one file to the same place in another without
// holding it in memory: Save in WAD takes the bytes around the block from the
// old file into the new one this way.

#include "core/file.h"

#include <cstdint>

namespace strview {

// Copies the bytes [offset, offset + length) of `from` to the same offset of
// `to`. The system copies them (sharing the disk blocks where the file system
// can) when it is able to; otherwise they go through a buffer of a few
// hundred kilobytes. Both files go by `path`, which their failures name; a source that ends early gives
// "Read beyond end of file".
void copySameRange(const File& from, File& to, std::uint64_t offset, std::uint64_t length);

}  // namespace strview
