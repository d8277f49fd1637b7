// SPDX-License-Identifier: MIT
#include "plugins/qt-imageformat/image_handler.h"

#include "core/errors.h"
#include "core/picture.h"
#include "formats/registry.h"
#include "plugins/common/rgb_rows.h"
#include "plugins/common/streamed_rows.h"
#include "plugins/qt-imageformat/device_source.h"

#include <QImage>
#include <QImageReader>
#include <QVariant>
#include <QtGlobal>

#include <cstdlib>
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

// A picture of that size for read() to fill, within the limit the
// application set for pictures (Qt 6; 256 MB by default).
bool allocate(const QSize& size, QImage& picture)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QImageIOHandler::allocateImage(size, QImage::Format_RGB888, &picture);
#else
    picture = QImage(size, QImage::Format_RGB888);
    return !picture.isNull();
#endif
}

// Whether rows of that many bytes may be handed over as a picture without
// being made by allocate(): within the same limit.
bool withinAllocationLimit(std::size_t bytes)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const int megabytes = QImageReader::allocationLimit();
    return megabytes <= 0 || bytes <= (std::size_t{static_cast<unsigned>(megabytes)} << 20);
#else
    (void)bytes;
    return true;
#endif
}

void freeRows(void* rows)
{
    std::free(rows);
}

// A device that can't seek (a socket, a process), decoded as its bytes come,
// never held: a WAD file's picture is made as soon as its table tells its
// size and each row read straight into it; an STR file's rows are decoded
// until the stream ends, its length being its height, and become the
// picture as they are.
bool readStream(FileKind kind, QIODevice& device, QImage* image)
{
    QImage picture;
    StreamedRows rows(kind, [&](int width, int height) {
        if (!allocate(QSize(width, height), picture))
            throw Error(Fault::outOfMemory);
        return StreamedRows::Target{picture.bits(), static_cast<std::size_t>(picture.bytesPerLine())};
    });
    readPieces(device, [&](const std::uint8_t* bytes, std::size_t n) { rows.add(bytes, n); });
    rows.finish();
    if (!rows.madeTarget()) {
        const int width = rows.width(), height = rows.height();
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        if (width <= 0 || height <= 0 || !withinAllocationLimit(rowBytes * static_cast<std::size_t>(height)))
            return false;
        std::uint8_t* held = rows.release();
        picture = QImage(held, width, height, static_cast<int>(rowBytes), QImage::Format_RGB888, freeRows, held);
        if (picture.isNull()) {
            std::free(held);
            return false;
        }
    }
    *image = std::move(picture);
    return true;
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
        if (device()->isSequential())
            return readStream(*kind, *device(), image);
        const auto reader = openReader(*kind, deviceSource(*device()));
        const PictureInfo& info = reader->info();
        if (info.width <= 0 || info.height <= 0)
            return false;
        // The picture is held whole here: no larger than the window holds.
        requirePictureLimits(24, info.width, info.height);
        QImage picture;
        if (!allocate(QSize(info.width, info.height), picture))
            return false;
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
