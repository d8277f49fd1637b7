// SPDX-License-Identifier: MIT
#pragma once
// The thumbnail of an STR or WAD file, for a file manager: the picture shrunk
// by area (area_scale.h) to fit a square of the size asked for, read once, a
// band of rows at a time, so a 256 MB STR file costs a few hundred kilobytes.
//
// An STR file is one picture and is shown whole. A WAD file's block is a
// stack of 256 x 256 texture pages, often dozens of them: shrunk whole it
// would be a sliver a few pixels wide. Its thumbnail shows its first pages
// instead, at most four, side by side in rows of two (one page alone, two
// side by side, three or four as a 2 x 2 square), the rest of a last,
// partial page black.

#include "core/picture.h"
#include "formats/file_kind.h"
#include "formats/picture_reader.h"

#include <filesystem>

namespace strview::thumbnail {

inline constexpr int kPageSide = 256;
inline constexpr int kMostPages = 4;
inline constexpr int kPagesARow = 2;

// The picture a WAD block of that height is shown as before it is shrunk:
// its pages laid out as above. A block of one page or less is itself.
struct PageLayout {
    int pages = 0;  // 0: the block as it is
    int columns = 0;
    int rows = 0;
    int width() const noexcept { return columns * kPageSide; }
    int height() const noexcept { return rows * kPageSide; }
};
PageLayout wadPageLayout(int blockHeight);

// The thumbnail, in the 24-bit form, its longer side at most `longest`
// pixels. Refuses what the reader refuses (with the reader's failure), and a
// file that holds no whole row.
Picture makeThumbnail(FileKind kind, PictureReader& reader, int longest);

}  // namespace strview::thumbnail
