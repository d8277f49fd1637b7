#pragma once
// The reader and the writer of each kind of file strconv knows, chosen by
// the kind: the formats' own, so every output is the file the window writes.

#include "core/byte_source.h"
#include "formats/file_kind.h"
#include "formats/picture_reader.h"
#include "formats/picture_writer.h"

#include <filesystem>
#include <memory>

namespace strview {

std::unique_ptr<PictureReader> openReader(FileKind kind, std::unique_ptr<ByteSource> source);
std::unique_ptr<PictureReader> openReader(FileKind kind, const std::filesystem::path& path);

// A WAD "writer" puts the picture over the block of an existing WAD file,
// with every check of Save in WAD.
std::unique_ptr<PictureWriter> createWriter(FileKind kind, const std::filesystem::path& path, int width, int height);

}  // namespace strview
