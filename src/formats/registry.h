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

#include <filesystem>
#include <memory>
#include <optional>

namespace strview {

// What the bytes say of one kind of file, as that format tells it: kindOfBytes()
// asks each kind; a WAD target is told from a file that merely starts as one.
Sniffed sniff(FileKind kind, ByteSource& source);

// The width a writer of the kind fits every picture to, cutting wider ones and
// filling narrower ones (STR: 640 columns); nothing for a kind whose files
// take the picture's own width, or refuse another one (WAD).
std::optional<int> fittedWidth(FileKind kind);

// The file's header read and checked; its rows are then read a band at a
// time. A file is opened for reading only, so files on read-only media open.
std::unique_ptr<PictureReader> openReader(FileKind kind, std::unique_ptr<ByteSource> source);
std::unique_ptr<PictureReader> openReader(FileKind kind, const std::filesystem::path& path);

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
OpenedPicture readPicture(FileKind kind, const std::filesystem::path& path);
OpenedPicture readPicture(FileKind kind, std::unique_ptr<ByteSource> source);

// A whole picture of any form written as a file of that kind (converted to
// the file's form), replacing the file only once every byte is written.
void writePicture(FileKind kind, const std::filesystem::path& path, const Picture& picture);

}  // namespace strview
