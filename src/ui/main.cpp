#include "ui/str_unit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    strview::TForm1 Form1;
    Form1.showMaximized();
    return app.exec();
}
