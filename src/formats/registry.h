// SPDX-License-Identifier: MIT
#pragma once
// The one door to the formats, for the window, strconv and the plug-ins: by
// the kind of file, a reader or a writer, or a whole picture read or
// written. Each format's own header declares only what this needs.

#include "core/byte_source.h"
#include "core/picture.h"
#include "core/replacing_file.h"
#include "formats/file_kind.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"
#include "formats/sniffed.h"
#include "formats/stream_start.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace strview {

// What the bytes say of one kind of file, as that format tells it: kindOfBytes()
// asks each kind; a WAD target is told from a file that merely starts as one.
Sniffed sniff(FileKind kind, ByteSource& source);

// The kind a file's first bytes say it is, where they say anything, each
// format telling of its own: the PNG signature; "BM" followed by a BMP header
// size; a WAD table that walks to a block of whole rows ending exactly at the
// end of the file. An STR file has no mark of its own, and a WAD file with
// bytes after its block is not told.
std::optional<FileKind> kindOfBytes(ByteSource& source);

// The width a writer of the kind fits every picture to, cutting wider ones and
// filling narrower ones (STR: 640 columns); nothing for a kind whose files
// take the picture's own width, or refuse another one (WAD).
std::optional<int> fittedWidth(FileKind kind);

// The names the desktop knows the kind by: its MIME type
// ("application/x-tomb-raider-str") and its description ("Tomb Raider STR
// picture"), as the plug-ins and the desktop's files give them.
std::string_view mimeTypeOf(FileKind kind);
std::string_view descriptionOf(FileKind kind);

// How a reader may go about its work.
struct ReaderOptions {
    // A picture far larger than the bytes that describe it (core/pixel_budget.h)
    // is read all the same: the user lifted the limit (strconv --any-size).
    bool anySize = false;
};

// The file's header read and checked; its rows are then read a band at a
// time. A file is opened for reading only, so files on read-only media open.
// A picture of more pixels than its bytes are taken to hold is refused here,
// for every caller, before any pixel memory is taken (Fault::overBudget,
// naming the sizes and the limit), unless `options` lift the limit.
std::unique_ptr<PictureReader> openReader(FileKind kind, std::unique_ptr<ByteSource> source,
                                          const ReaderOptions& options = {});
std::unique_ptr<PictureReader> openReader(FileKind kind, const std::filesystem::path& path,
                                          const ReaderOptions& options = {});

// Where the rows of a stream of the kind lie, told from its first bytes as
// they pass (formats/stream_start.h): for the kinds whose rows lie end to
// end after a header (STR, WAD); nothing for the others, whose streams are
// held whole to be read.
std::unique_ptr<StreamStart> startStream(FileKind kind);

// How a writer may go about its work.
struct WriterOptions {
    // Threads a writer may compress on (PNG); one keeps to the caller's.
    unsigned workers = 1;
    // An empty picture (no rows or no columns) makes the empty file of the
    // kind where the kind has one (STR: no bytes, which opens again as the
    // empty picture), as the window's Save as Str does; otherwise, and for
    // the other kinds, it is refused ("There is no picture to save").
    bool emptyAsEmptyFile = false;
    // A WAD block's rows that no band writes keep their old bytes, so that
    // texture pages go back one at a time (formats/row_window.h).
    bool keepRowsNotWritten = false;
    // The file the picture was read from and its bytes. What is written
    // counts against that file's budget as what is read does
    // (core/pixel_budget.h): a file that would hold more pixels than that
    // file is taken to describe, an STR's rows padded to 640 columns
    // included, is refused before anything is made, naming that file and
    // the sizes. Nothing: a picture of no file (GIMP's), or the limit lifted.
    struct Source {
        std::filesystem::path file;
        std::uint64_t bytes = 0;
    };
    std::optional<Source> source = std::nullopt;
};
// A file of that kind being written for a picture of width x height; the
// file takes its place only at commit(). A WAD "writer" puts the picture over
// the block of an existing WAD file, with every check of Save in WAD (so
// never down standard output).
std::unique_ptr<PictureWriter> createWriter(FileKind kind, const Destination& destination, int width, int height,
                                            const WriterOptions& options = {});

// A whole picture, read straight into its memory, with what the reader found
// (where a pixel's bytes lie in the file, for the status bar).
struct OpenedPicture {
    Picture picture;
    PictureInfo info;
};
OpenedPicture readPicture(FileKind kind, const std::filesystem::path& path, const ReaderOptions& options = {});
OpenedPicture readPicture(FileKind kind, std::unique_ptr<ByteSource> source, const ReaderOptions& options = {});

// A whole picture of any form written as a file of that kind (converted to
// the file's form), replacing the file only once every byte is written.
void writePicture(FileKind kind, const std::filesystem::path& path, const Picture& picture);

}  // namespace strview
