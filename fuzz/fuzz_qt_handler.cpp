// The Qt image handler as QImageReader drives it on bytes in memory: the
// first byte picks "str" or "wad", the rest is the file, in a QBuffer.
// canRead() must agree with read(), which must give the size a reader of
// the same bytes finds.
#include "core/byte_source.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/qt-imageformat/image_handler.h"

#include <QBuffer>
#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <span>

// Each refused file is a warning in Qt's log: not worth a line a run here.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool wad = data[0] & 1;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    strview::plugin::ImageHandler handler;
    handler.setDevice(&buffer);
    handler.setFormat(wad ? "wad" : "str");
    const bool readable = handler.canRead();
    if (buffer.pos() != 0)
        __builtin_trap();
    QImage image;
    const bool read = handler.read(&image);
    if (read != readable || read == image.isNull())
        __builtin_trap();
    if (read) {
        const auto reader = strview::openReader(wad ? strview::FileKind::wad : strview::FileKind::str,
                                                std::make_unique<strview::MemorySource>(std::span(data + 1, size - 1)));
        if (image.width() != reader->info().width || image.height() != reader->info().height)
            __builtin_trap();
    }
    return 0;
}
