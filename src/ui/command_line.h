#pragma once
// What strview is asked to do by its arguments: show a window, with or
// without a file to open in it, or only print its help or version.

#include <QString>
#include <QStringList>

#include <optional>

namespace strview {

struct CommandLine {
    enum class Request { window, help, version, usageError };
    Request request = Request::window;
    std::optional<QString> file;  // the file to open, as given
    QString problem;              // what is wrong, for a usage error
};

// Reads the arguments that follow the program's name. Once QApplication has
// taken its own options out (-platform, -style...), any other argument that
// starts with "-" is unknown. Before that, `beforeQt` leaves arguments with a
// single "-" and file names alone, so that --help and --version can be
// answered without a display. "--" ends the options.
CommandLine parseCommandLine(const QStringList& arguments, bool beforeQt = false);

// Prints the help or the version to standard output, or the problem and the
// usage line to standard error, and gives the exit status: 0, or 2 for a
// usage error. Nothing for a request of a window.
std::optional<int> answerWithoutWindow(const CommandLine& line);

// The arguments after the program's name as the system passed them.
QStringList argumentsOf(int argc, const char* const* argv);

}  // namespace strview
