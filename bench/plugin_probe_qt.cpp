// SPDX-License-Identifier: MIT
// Opens one file through Qt's image reader as a Qt program would, for
// bench/hostile-plugins.sh (built for Qt 5 and for Qt 6):
//   plugin_probe_qt read PATH        QImageReader on the file's name
//   plugin_probe_qt canread PATH     what canRead() says of it
//   plugin_probe_qt buffer FORMAT PATH   the bytes through a QBuffer
//   plugin_probe_qt stdin FORMAT     standard input (a pipe) as a QFile, a
//                                    device that can't seek
// Prints "WxH", "refused", or canRead's yes or no.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QImage image;
    if (std::strcmp(argv[1], "canread") == 0) {
        std::puts(QImageReader(QString::fromLocal8Bit(argv[2])).canRead() ? "yes" : "no");
        return 0;
    }
    if (std::strcmp(argv[1], "buffer") == 0 && argc == 4) {
        QFile file(QString::fromLocal8Bit(argv[3]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        image = QImageReader(&buffer, argv[2]).read();
    } else if (std::strcmp(argv[1], "stdin") == 0) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        image = QImageReader(&in, argv[2]).read();
    } else {
        image = QImageReader(QString::fromLocal8Bit(argv[2])).read();
    }
    if (image.isNull()) {
        std::puts("refused");
        return 1;
    }
    std::printf("%dx%d\n", image.width(), image.height());
    return 0;
}
