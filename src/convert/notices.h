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
    // The last page of a WAD's block, which the block holds only in part.
    // Said, never a failure: the page is what the file holds.
    void partialPage(const std::filesystem::path& file, int page, int rows);

    // The lines told so far, each "FILE: warning: ...".
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    void add(const std::filesystem::path& file, const std::string& what, bool failsWhenStrict = true);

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

// A page number past the last page of a WAD's block of `pages` pages.
Error noSuchPage(const std::filesystem::path& wad, int page, int pages);
// A picture for page `page`, which holds 256 x `pageRows`, of another size.
Error pageMismatch(const std::filesystem::path& picture, int width, int height, int page, int pageRows,
                   const std::filesystem::path& wad);
// Two pictures for one page.
Error pageTwice(const std::filesystem::path& picture, int page, const std::filesystem::path& first);
// A picture whose name carries no page number, given to --pages by name.
Error noPageInName(const std::filesystem::path& picture);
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
