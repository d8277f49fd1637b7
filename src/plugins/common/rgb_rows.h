#pragma once
// What the picture-viewer plug-ins (gdk-pixbuf, Qt) share: a reader's rows as
// 8-bit red, green, blue, the order both toolkits keep their pictures in,
// read a band at a time into memory the toolkit owns, and the cap on a file
// that has to be held whole in memory first.

#include "formats/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace strview::plugin {

// A file that arrives as a stream of unknown length (a gdk-pixbuf loader fed
// in pieces, a Qt device that can't seek) is held whole before its header can
// be read: an STR file's height is its length. Past this it is refused: the
// largest game pictures are a few megabytes, and a desktop program opening a
// thumbnail must not be made to take gigabytes.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;

// Every row of the reader, top-down, written as width x 3 bytes (red, green,
// blue) at rowAt(y), which the caller keeps valid for that row. After each
// band, bandDone(top, count) (if set) tells which rows are complete.
void readRgbRows(PictureReader& reader, const std::function<std::uint8_t*(int y)>& rowAt,
                 const std::function<void(int top, int count)>& bandDone = {});

}  // namespace strview::plugin
