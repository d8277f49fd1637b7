#pragma once
// What strconv does to one file: the input's reader piped into the output's
// writer a band of rows at a time, so memory stays that of one band whatever
// the picture's size. Every output is the file the window would write for the
// same picture, and every failure names the file at fault (Error::path()).

#include "convert/warnings.h"
#include "formats/file_kind.h"
#include "formats/picture_reader.h"

#include <filesystem>
#include <memory>

namespace strview {

// A file and its kind. The name "-" is standard input (as an input) or
// standard output (as an output).
struct PictureFile {
    std::filesystem::path path;
    FileKind kind;
    bool isStandardStream() const { return path == "-"; }
};

// The input's reader, its failures naming the input. Standard input is read
// to its end first, into a file of its own that vanishes with the program:
// from there it is one more file to the readers.
std::unique_ptr<PictureReader> openInput(const PictureFile& input);

// Converts one file into another. An existing output is replaced, whole,
// only once every byte is written. What the input lacks or has too much of
// (a partial STR row, missing BMP rows) goes to `warnings` before anything
// is written; an empty picture is refused by every output.
void convertPicture(const PictureFile& input, const PictureFile& output, WarningSink& warnings);

// Writes a picture over the pixel block of an existing WAD file, with every
// check of Save in WAD: a picture that doesn't fit is refused and the file
// left untouched.
void putIntoWad(const PictureFile& picture, const std::filesystem::path& wad, WarningSink& warnings);

}  // namespace strview
