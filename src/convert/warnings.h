#pragma once
// What a conversion notices that is no failure, told to the user beside the
// output: the file is written, but not every byte of the input went into it,
// or not every pixel came from it. A conversion hands each warning to the
// sink it was given; strconv's sink writes them on standard error. A new
// warning is one more kind here, its text in warnings.cpp, and a warn() call
// where the conversion finds it.

#include "formats/picture_reader.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace strview {

enum class WarningKind {
    partialStrRow,  // count: the bytes after an STR file's last whole row, left out
    rowsMissing,    // count: the rows a file's pixel data stop short of, read as zero
};

struct Warning {
    WarningKind kind;
    std::filesystem::path file;
    std::uint64_t count = 0;
};

// The one place a warning's text is made: "FILE: warning: ...".
std::string warningText(const Warning& warning);

class WarningSink {
public:
    virtual ~WarningSink() = default;
    virtual void warn(const Warning& warning) = 0;
};

// For callers that tell no one.
class IgnoredWarnings final : public WarningSink {
public:
    void warn(const Warning&) override {}
};

// The warnings of what a reader found in an input's header and size.
void warnOfInput(const PictureInfo& info, const std::filesystem::path& file, WarningSink& sink);

}  // namespace strview
