// SPDX-License-Identifier: MIT
#pragma once
// Which format a file is in, by its name's extension in any case, as the
// window's dialogs and its drops tell them apart, and as strconv does. The
// functions read the formats' table (registry.cpp); the kind a file's bytes
// say is the registry's too (kindOfBytes).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace strview {

enum class FileKind { str, wad, bmp, png };

// The kind of a file name's extension, in any case; nothing for another one.
std::optional<FileKind> kindOfName(const std::filesystem::path& path);
// The kind named by a word on the command line: "str", "bmp"...
std::optional<FileKind> kindOfWord(std::string_view word);
// The lower-case extension without its dot.
std::string_view extensionOf(FileKind kind);
// "BMP", "PNG", "STR", "WAD": the names people give the formats.
std::string formatName(FileKind kind);
// "an STR file", "a BMP file": a file of the kind, as a sentence names it.
std::string aFileOf(FileKind kind);

}  // namespace strview
