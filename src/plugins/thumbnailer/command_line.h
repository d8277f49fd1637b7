// SPDX-License-Identifier: MIT
#pragma once
// What a file manager (or a person) asks of strview-thumbnailer:
//
//   strview-thumbnailer [-s SIZE] INPUT OUTPUT
//
// read with getopt_long, as strconv reads its command line.

#include <stdexcept>
#include <string>

namespace strview::thumbnail {

inline constexpr int kDefaultSize = 256;
// Beyond the largest size file managers ask for (1024), and small enough that
// the thumbnail itself stays a few megabytes.
inline constexpr int kLargestSize = 2048;

enum class Mode { thumbnail, help, version };

struct Request {
    Mode mode = Mode::thumbnail;
    int size = kDefaultSize;
    std::string input;  // a path or a file: URI, as given
    std::string output;
};

// A command line that asks for nothing the thumbnailer does; the message says
// why, and the program ends with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// getopt_long's state is global: one call at a time.
Request parseCommandLine(int argc, char** argv);

extern const char* const kUsage;
// --help's text, the usage line first.
std::string helpText();

}  // namespace strview::thumbnail
