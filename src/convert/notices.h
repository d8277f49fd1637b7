#pragma once
// What strconv tells the user besides failures, its texts made here and
// nowhere else: warnings of what a conversion changed without failing (the
// columns of an STR, a partial last row, rows the file lacks, the top bit of
// STR words), and its refusals in words of its own (inputs whose bytes say
// another format than their name, outputs that are there already). A warning is one line on standard error, "FILE: warning: ...";
// with --strict it is the failure of its file instead, raised before any
// output takes its place, so nothing is written for that file.

#include "core/errors.h"
#include "formats/file_kind.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview {

class Warnings {
public:
    explicit Warnings(bool strict = false) : strict_(strict) {}

    // A picture of another width than an STR's 640 columns.
    void columnsChanged(const std::filesystem::path& file, int width, int strWidth);
    // Bytes after the last whole row of an STR file.
    void partialRowDropped(const std::filesystem::path& file, std::uint64_t bytes);
    // Rows that the pixel data stop before the end of, read as black or, in a
    // file with a colour table whose first colour is another, as colour 0.
    void rowsMissing(const std::filesystem::path& file, int missing, int height, bool asColourZero = false);
    // Words of an STR with bit 15 set, going to a format of 24-bit colour.
    void topBitDropped(const std::filesystem::path& file, std::uint64_t words, FileKind to);

    // The lines told so far, each "FILE: warning: ...".
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    void add(const std::filesystem::path& file, const std::string& what);

    bool strict_;
    std::vector<std::string> lines_;
};

// An input whose bytes say it is a file of `found` though its name says
// `named`: "looks like a BMP file; give --from str to convert it as an STR".
Error looksLikeAnother(const std::filesystem::path& file, FileKind found, FileKind named);

// --into-wad with a target that is no WAD file (a file of another kind, or
// nothing: one whose table does not walk), or with the two arguments the
// wrong way round (the picture is the WAD file).
Error notAWad(const std::filesystem::path& target, std::optional<FileKind> instead);
Error argumentsSwapped(const std::filesystem::path& target, const std::filesystem::path& picture);

// A picture far larger than its file (core/pixel_budget.h), with the option
// that converts it all the same.
Error overBudget(const Error& refusal);

// An output that is there already, which -f would replace.
Error outputExists(const std::filesystem::path& output);

// Two inputs of a batch with one output name: the later one, of `kind`, is
// refused, naming the first, of `firstKind`.
Error sameOutput(const std::filesystem::path& input, FileKind kind, const std::filesystem::path& first,
                 FileKind firstKind, const std::filesystem::path& output);

}  // namespace strview
