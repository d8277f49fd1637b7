// SPDX-License-Identifier: MIT
#include "formats/picture_writer.h"

#include <stdexcept>

namespace strview {

std::uint8_t* PictureWriter::piece(int y, int left, int columns)
{
    // A null pieceRow_ means no row is begun, so a piece must start at column 0; otherwise it must
    // start exactly at pieceEnd_, and a gap or overlap throws.
    if (!rowsWithin(y, 1, height()) || columns <= 0 || left != (pieceRow_ ? pieceEnd_ : 0) ||
        !columnsWithin(left, columns, width()))
        throw std::out_of_range("a row's pieces go left to right, within the picture");
    if (left == 0)
        pieceRow_ = band(y, 1).row(0);
    pieceEnd_ = left + columns;
    return pieceRow_ + static_cast<std::size_t>(left) * static_cast<std::size_t>(form().bitsPerPixel / 8);
}

void PictureWriter::writePiece()
{
    if (pieceEnd_ == width()) {
        // Cleared so that the next piece must begin a row.
        pieceRow_ = nullptr;
        writeBand();
    }
}

}  // namespace strview
