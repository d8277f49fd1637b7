#include "ui/command_line.h"
#include "ui/str_unit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // --help and --version are answered before Qt looks for a display.
    if (const auto status = strview::answerWithoutWindow(strview::parseCommandLine(strview::argumentsOf(argc, argv), true)))
        return *status;
    QApplication app(argc, argv);
    const strview::CommandLine line = strview::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (const auto status = strview::answerWithoutWindow(line))
        return *status;
    strview::TForm1 Form1;
    Form1.start(line.file);
    return app.exec();
}
