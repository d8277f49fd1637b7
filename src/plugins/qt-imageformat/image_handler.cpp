#include "plugins/qt-imageformat/image_handler.h"

#include "core/errors.h"
#include "core/picture.h"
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

// By what the bytes hold, where they can be read without being taken: an STR
// file holds a whole row, a WAD file's table walks to a block inside it, and
// the picture is one read() takes (within the window's limit). A
// stream can't be looked at without taking it from its reader: its format
// name is all there is to go by.
bool ImageHandler::canRead() const
{
    const auto kind = kindOf(format());
    if (!kind || !device() || !device()->isReadable())
        return false;
    if (device()->isSequential())
        return !namesNoRegularFile(*device());
    const qint64 at = device()->pos();
    bool picture = false;
    try {
        const auto reader = openReader(*kind, deviceSource(*device()));
        const PictureInfo& info = reader->info();
        picture = info.width > 0 && info.height > 0 && withinPictureLimits(24, info.width, info.height);
    } catch (const std::exception&) {
    }
    device()->seek(at);
    return picture;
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
        // The picture is held whole here: no larger than the window holds.
        requirePictureLimits(24, info.width, info.height);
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
    if (option != Size || !kind || !device() || device()->isSequential())
        return {};
    const qint64 at = device()->pos();
    QVariant size;
    try {
        const auto reader = openReader(*kind, deviceSource(*device()));
        size = QSize(reader->info().width, reader->info().height);
    } catch (const std::exception&) {
    }
    device()->seek(at);
    return size;
}

}  // namespace strview::plugin
