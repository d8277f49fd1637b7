#pragma once
// Run-length compressed BMP pixels (4 and 8 bits), decoded into the 24-bit
// form. Internal to the BMP reader.

#include "core/bitmap.h"
#include "formats/bmp_header.h"
#include "core/byte_source.h"

namespace strview::bmp {

// Pixels the data never set (skipped by a jump or an early end of line, or
// left when the data stop short) take colour-table entry 0, the colour an
// index of zero would give; black when the table is empty. Runs that go past
// the right edge are cut off there, and data past the last row are ignored.
TBitmap decodeRunLength(ByteSource& source, const Layout& layout);

}  // namespace strview::bmp
