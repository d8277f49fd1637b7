// SPDX-License-Identifier: MIT
#include "core/interrupt_cleanup.h"
#ifdef _WIN32
#include "core/session_end_windows.h"
#endif
#include "ui/command_frame.h"
#include "ui/main_window.h"
#include "viewer/command_line.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints the answer to an argument that needs no window; its exit status.
std::optional<int> answer(const strview::CommandLine& line)
{
    const std::optional<strview::Answer> said = strview::answerWithoutWindow(line, STRVIEW_VERSION);
    if (!said)
        return std::nullopt;
    std::FILE* stream = said->toStandardError ? stderr : stdout;
    std::fwrite(said->text.data(), 1, said->text.size(), stream);
    std::fflush(stream);
    return said->status;
}

}  // namespace

int main(int argc, char* argv[])
{
    strview::removeTemporaryFilesOnInterrupt();  // a save cut short leaves no temporary file
#ifdef _WIN32
    strview::removeTemporaryFilesWhenSessionEnds();  // nor logging off or shutting down
#endif
    // --help and --version are answered before Qt looks for a display; only
    // the options count then, which are ASCII whatever the system's encoding.
    const std::vector<std::string> early(argv + 1, argv + argc);
    if (const auto status = answer(strview::parseCommandLine(early, true)))
        return *status;
    QApplication app(argc, argv);
    // Wayland's task switcher finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("strview"));
    // The window's texts, through Qt's translations where one is installed.
    strview::setTranslator(
        [](const char* english) { return QCoreApplication::translate(strview::kTextContext, english).toStdString(); });
    // The arguments as the system gave them, in UTF-8 (wide on Windows).
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const strview::CommandLine line = strview::parseCommandLine(arguments);
    if (const auto status = answer(line))
        return *status;
    strview::MainWindow Form1;
    Form1.start(line.file ? std::optional(strview::pathFromUtf8(*line.file)) : std::nullopt);
    return app.exec();
}
