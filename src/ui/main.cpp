#include "core/interrupt_cleanup.h"
#include "ui/str_unit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    strview::removeTemporaryFilesOnInterrupt();  // a save cut short leaves no temporary file
    QApplication app(argc, argv);
    strview::TForm1 Form1;
    Form1.showMaximized();
    return app.exec();
}
