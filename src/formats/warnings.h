// SPDX-License-Identifier: MIT
#pragma once
// Warnings of what a conversion changed without failing: the columns of an
// STR, a partial last row, rows the file lacks, the top bit of STR words,
// a last page in part. Each is one line, "FILE: warning: ...", which strconv
// prints on standard error and the GIMP plug-in shows; strconv's --strict
// makes each the failure of its file instead, raised before any output takes
// its place, so nothing is written for that file.

#include "formats/file_kind.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview {

class Warnings {
public:
    // `failsAs`: each warning (but partialPage) is instead the failure of
    // its file, the words of the option that asked for it in brackets
    // ("--strict").
    explicit Warnings(std::optional<std::string> failsAs = std::nullopt)
        : failsAs_(std::move(failsAs))
    {
    }

    // A picture of another width than an STR's 640 columns.
    void columnsChanged(const std::filesystem::path& file, int width, int strWidth);
    // Bytes after the last whole row of an STR file.
    void partialRowDropped(const std::filesystem::path& file, std::uint64_t bytes);
    // Rows that the pixel data stop before the end of, read as black or, in a
    // file with a colour table whose first colour is another, as colour 0.
    void rowsMissing(const std::filesystem::path& file, int missing, int height, bool asColourZero = false);
    // Words of an STR with bit 15 set, going to a format of 24-bit colour.
    void topBitDropped(const std::filesystem::path& file, std::uint64_t words, FileKind to);
    // The last page of a WAD's block, which the block holds only in part.
    // Said, never a failure: the page is what the file holds.
    void partialPage(const std::filesystem::path& file, int page, int rows);

    // The lines told so far, each "FILE: warning: ...".
    const std::vector<std::string>& lines() const noexcept { return lines_; }
    // The same without the file ("the picture is 256 pixels wide; ..."), for
    // a window that says them after naming the file itself.
    const std::vector<std::string>& texts() const noexcept { return texts_; }

private:
    void add(const std::filesystem::path& file, const std::string& what, bool failsWhenStrict = true);

    std::optional<std::string> failsAs_;
    std::vector<std::string> lines_;
    std::vector<std::string> texts_;
};

}  // namespace strview
