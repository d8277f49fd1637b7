// SPDX-License-Identifier: MIT
#pragma once
// What the user asked strconv to do, read from the command line.

#include "formats/file_kind.h"
#include "formats/texture_pages.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace strview::cli {

// convertStream: one conversion with "-" (standard input or output) as IN or OUT.
enum class Mode { convertOne, convertMany, convertStream, intoWad, info, help, version };

// The operand that stands for standard input or standard output.
inline constexpr const char* kStandardStream = "-";

struct Request {
    Mode mode = Mode::convertOne;
    std::vector<std::filesystem::path> files;           // files and folders, as given
    std::optional<FileKind> from;                       // what every input holds, whatever its name
    FileKind to = FileKind::bmp;                        // convertMany, and "-" as output
    std::optional<std::filesystem::path> outputFolder;  // convertMany
    std::filesystem::path wad;                          // intoWad
    bool force = false;                                 // replace existing outputs
    bool noClobber = false;                             // skip existing outputs, quietly
    bool quiet = false;                                 // no progress bar
    bool verbose = false;                               // "IN -> OUT" on standard error for each file written
    bool recursive = false;                             // folders given as inputs are walked down
    unsigned jobs = 0;                                  // 0: one per core
    bool dither = false;                                // error diffusion where colour goes to 15 bits
    bool strict = false;                                // a warning fails its file
    std::optional<PageRange> pages;  // --page: only these texture pages of a WAD input, or the page --into-wad writes
    bool splitPages = false;         // --split-pages: each page of a WAD input to a file of its own
    bool pagesByName = false;        // --pages: --into-wad takes pictures named for their pages
    bool anySize = false;            // no picture is refused for being far larger than its file
};

// A command line that asks for nothing strconv can do; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the words with getopt_long, whose state is global: one call at a time.
Request parseCommandLine(int argc, char** argv);

extern const char* const kUsage;

}  // namespace strview::cli
