#include "core/interrupt_cleanup.h"
#include "ui/command_line.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    strview::removeTemporaryFilesOnInterrupt();  // a save cut short leaves no temporary file
    // --help and --version are answered before Qt looks for a display.
    const strview::CommandLine early = strview::parseCommandLine(strview::argumentsOf(argc, argv), true);
    if (const auto status = strview::answerWithoutWindow(early))
        return *status;
    QApplication app(argc, argv);
    // Wayland's task switcher finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("strview"));
    const strview::CommandLine line = strview::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (const auto status = strview::answerWithoutWindow(line))
        return *status;
    strview::MainWindow Form1;
    Form1.start(line.file);
    return app.exec();
}
