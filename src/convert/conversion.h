// SPDX-License-Identifier: MIT
#pragma once
// What strconv does to one file: the input's reader piped into the output's
// writer a band of rows at a time, so memory stays that of one band whatever
// the picture's size. Every output is the file the window would write for the
// same picture, and every failure names the file at fault (Error::path()).

#include "convert/notices.h"
#include "formats/file_kind.h"
#include "formats/picture_reader.h"
#include "formats/texture_pages.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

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
// from there it is one more file to the readers. A picture far larger than
// its file (core/pixel_budget.h) is refused, with the option that converts
// it all the same, unless `anySize`. The bytes the input holds go to
// `fileBytes` when it is given.
std::unique_ptr<PictureReader> openInput(const PictureFile& input, std::uint64_t* fileBytes = nullptr,
                                         bool anySize = false);

// How a conversion goes beyond the window's: error diffusion, where its
// warnings go (none told without a sink; with a strict one, each fails the
// file before its output takes its place), and the threads its output may
// compress on.
struct ConversionOptions {
    bool dither = false;
    Warnings* warnings = nullptr;
    // Threads the output's writer may compress on (PNG).
    unsigned workers = 1;
    // Only these texture pages of a WAD input, one under the other.
    std::optional<PageRange> pages;
    // A picture far larger than its file (core/pixel_budget.h), or an output
    // far larger than its input (an STR's rows padded to 640 columns), is
    // converted all the same.
    bool anySize = false;
};

// Refuses an input whose first bytes say it is a file of another kind than
// its own (a BMP file named .str): looksLikeAnother().
void requireBytesOfItsKind(const PictureFile& input);

// Converts one file into another. An existing output is replaced, whole,
// only once every byte is written; a WAD output is the pixel block of an
// existing WAD file, written with every check of Save in WAD (a picture that
// doesn't fit is refused and the file left untouched).
void convertFile(const PictureFile& input, const PictureFile& output, const ConversionOptions& options = {});

// The texture pages of a WAD's block; refused for a file with no block to
// walk, as Open WAD refuses it.
int pagesOf(const std::filesystem::path& wad);

// Pictures put back over texture pages of a WAD's block, all at once: each
// must be 256 pixels wide and as high as its page (a last page in part is
// lower), and the file becomes the new one only when every picture is in,
// with every byte outside those pages as it was. Any failure leaves the file
// as it was.
struct PagePicture {
    int page = 0;
    PictureFile picture;
};
void putPages(const std::filesystem::path& wad, const std::vector<PagePicture>& pages,
              const ConversionOptions& options = {});

}  // namespace strview
