#pragma once
// What the user asked strconv to do, read from the command line.

#include "formats/file_kind.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace strview::cli {

enum class Mode { convertOne, convertMany, intoWad, info, help, version };

struct Request {
    Mode mode = Mode::convertOne;
    std::vector<std::filesystem::path> files;
    FileKind to = FileKind::bmp;                // convertMany
    std::optional<std::filesystem::path> outputFolder;  // convertMany
    std::filesystem::path wad;                  // intoWad
    bool force = false;
    unsigned jobs = 0;  // 0: one per core
};

// A command line that asks for nothing strconv can do; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Request parseCommandLine(int argc, char** argv);

extern const char* const kUsage;

}  // namespace strview::cli
