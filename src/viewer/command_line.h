// SPDX-License-Identifier: MIT
#pragma once
// What strview is asked to do by its arguments: show a window, with or
// without a file to open in it, or only print its help or version.

#include <optional>
#include <string>
#include <vector>

namespace strview {

struct CommandLine {
    enum class Request { window, help, version, usageError };
    Request request = Request::window;
    std::optional<std::string> file;  // the file to open, as given (UTF-8)
    std::string problem;              // what is wrong, for a usage error
};

// Reads the arguments that follow the program's name (UTF-8). Once Qt has
// taken its own options out (-platform, -style...), any other argument that
// starts with "-" is unknown. Before that, `beforeQt` leaves arguments with a
// single "-" and file names alone, so that --help and --version can be
// answered without a display. "--" ends the options; "-" alone is a file.
// The arguments count in their order: the first one that settles the request
// (--help, --version, an unknown option, a second file) decides.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool beforeQt = false);

// What strview prints for --help, --version, and before a usage error's
// problem ("strview: ...").
std::string helpText();
std::string versionText(const char* version);
std::string usageText();

// The text to print and where, and the exit status, for a request that
// needs no window: the help or version on standard output with 0, or the
// problem and the usage line on standard error with 2.
struct Answer {
    std::string text;
    bool toStandardError = false;
    int status = 0;
};
std::optional<Answer> answerWithoutWindow(const CommandLine& line, const char* version);

}  // namespace strview
