// SPDX-License-Identifier: MIT
#pragma once
// Part of a picture's rows as a picture of its own: rows [first, first +
// count) of a reader read as a picture of `count` rows, and a picture of
// `count` rows written as those rows of a larger writer. strconv and the
// window take texture pages out of a WAD's block and put them back this way,
// with the readers and writers of every format.

#include "formats/picture_reader.h"
#include "formats/picture_writer.h"

#include <memory>

namespace strview {

// Rows [first, first + count) of `whole`, which must read its rows in any
// order (a WAD, STR or plain BMP reader). Its info is the whole's, `count`
// rows high, with the place of each pixel in the file kept.
std::unique_ptr<PictureReader> readRowWindow(std::unique_ptr<PictureReader> whole, int first, int count);

// A writer of `count` rows that puts them at rows [first, first + count) of
// `whole`, which outlives it and takes bands in any order. Its commit() only
// checks that every row came: the whole is committed by its owner.
std::unique_ptr<PictureWriter> writeRowWindow(PictureWriter& whole, int first, int count);

}  // namespace strview
