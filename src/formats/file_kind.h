#pragma once
// Which format a file is in, by its name's extension in any case, as the
// window's dialogs and its drops tell them apart, and as strconv does.

#include "core/byte_source.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace strview {

enum class FileKind { str, wad, bmp, png };

// The kind of a file name's extension, in any case; nothing for another one.
std::optional<FileKind> kindOfName(const std::filesystem::path& path);
// The kind named by a word on the command line: "str", "bmp"...
std::optional<FileKind> kindOfWord(std::string_view word);
// The kind a file's first bytes say it is, where they say anything, each
// format telling of its own (registry.h, sniff()): the PNG signature; "BM"
// followed by a BMP header size; a WAD table that walks to a block of whole
// rows ending exactly at the end of the file. An STR file has no mark of its
// own, and a WAD file with bytes after its block is not told.
std::optional<FileKind> kindOfBytes(ByteSource& source);
// The lower-case extension without its dot.
std::string_view extensionOf(FileKind kind);

}  // namespace strview
