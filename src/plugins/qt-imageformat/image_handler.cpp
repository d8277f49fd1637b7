/*
 * Answers Qt's questions about a picture on a device: whether it can be read, its pixels and its
 * size. The format name Qt has set selects the reader, and canRead goes by that name without
 * looking at the bytes. read and option both open a reader over deviceSource, but option takes
 * only the size and puts the device's position back.
 */
#include "plugins/qt-imageformat/image_handler.h"

#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/qt-imageformat/device_source.h"

#include <QImage>
#include <QVariant>
#include <QtGlobal>

#include <optional>

namespace strview::plugin {

namespace {

std::optional<FileKind> kindOf(const QByteArray& format)
{
    const QByteArray lower = format.toLower();
    if (lower == "str")
        return FileKind::str;
    if (lower == "wad")
        return FileKind::wad;
    return std::nullopt;
}

}  // namespace

bool ImageHandler::canRead() const
{
    return kindOf(format()) && device() && device()->isReadable();
}

bool ImageHandler::read(QImage* image)
{
    const auto kind = kindOf(format());
    if (!kind || !device() || !image)
        return false;
    // Qt knows nothing of our failures: a refused file is a failed read,
    // whose reason goes to Qt's log.
    try {
        const auto reader = openReader(*kind, deviceSource(*device()));
        const PictureInfo& info = reader->info();
        if (info.width <= 0 || info.height <= 0)
            return false;
        const QSize size(info.width, info.height);
        QImage picture;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        // Within the limit the application set for pictures (256 MB by default).
        if (!QImageIOHandler::allocateImage(size, QImage::Format_RGB888, &picture))
            return false;
#else
        picture = QImage(size, QImage::Format_RGB888);
        if (picture.isNull())
            return false;
#endif
        // Rows go straight into the image's own lines. scanLine finds each start, since QImage
        // pads lines to 4 bytes: 3 pixels fill 9 bytes of 12.
        readRgbRows(*reader, [&](int y) { return picture.scanLine(y); });
        *image = std::move(picture);
        return true;
    } catch (const Error& failure) {
        qWarning("strview image plug-in: %s", failure.message().c_str());
    } catch (const std::exception& failure) {
        qWarning("strview image plug-in: %s", failure.what());
    }
    return false;
}

bool ImageHandler::supportsOption(ImageOption option) const
{
    return option == Size;
}

// The size from the header alone, the device left where it was.
QVariant ImageHandler::option(ImageOption option) const
{
    const auto kind = kindOf(format());
    // A sequential device would be drained to learn the size, leaving nothing for read.
    if (option != Size || !kind || !device() || device()->isSequential())
        return {};
    const qint64 at = device()->pos();
    QVariant size;
    try {
        const auto reader = openReader(*kind, deviceSource(*device()));
        size = QSize(reader->info().width, reader->info().height);
    } catch (const std::exception&) {
    }
    // Also reached after a failed open, so a later read starts at the same byte; size is then
    // still invalid.
    device()->seek(at);
    return size;
}

}  // namespace strview::plugin
