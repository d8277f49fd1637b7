// SPDX-License-Identifier: MIT
// The Qt image handler as QImageReader drives it on bytes in memory: the
// first byte picks "str" or "wad" and whether the rest, the file, is in a
// QBuffer or a device that can't seek, handing out pieces of a size the
// first byte picks too. On a QBuffer canRead() must agree with read(); either
// way read() must succeed where a reader of the same bytes finds a picture,
// and give its size.
#include "core/byte_source.h"
#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/qt-imageformat/image_handler.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

// Each refused file is a warning in Qt's log: not worth a line a run here.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

namespace {

// A socket or a process, as the handler meets them: no seeking, pieces of
// at most `piece` bytes.
class Trickle final : public QIODevice {
public:
    Trickle(const QByteArray& bytes, qint64 piece)
        : bytes_(bytes),
          piece_(piece)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 n = std::min({most, piece_, static_cast<qint64>(bytes_.size()) - at_});
        if (n > 0)
            std::memcpy(data, bytes_.constData() + at_, static_cast<std::size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& bytes_;
    qint64 piece_;
    qint64 at_ = 0;
};

// Whether the bytes hold a picture the handler reads, by the format's own
// reader, and its size.
bool holdsPicture(bool wad, const std::uint8_t* data, std::size_t size, QSize& found)
{
    try {
        const auto reader = strview::openReader(wad ? strview::FileKind::wad : strview::FileKind::str,
                                                std::make_unique<strview::MemorySource>(std::span(data, size)));
        const strview::PictureInfo& info = reader->info();
        found = QSize(info.width, info.height);
        return info.width > 0 && info.height > 0 && strview::withinPictureLimits(24, info.width, info.height);
    } catch (const strview::Error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool wad = data[0] & 1;
    const bool stream = data[0] & 2;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    QSize found;
    const bool picture = holdsPicture(wad, data + 1, size - 1, found);
    strview::plugin::ImageHandler handler;
    handler.setFormat(wad ? "wad" : "str");
    QImage image;
    bool read = false;
    if (stream) {
        Trickle device(bytes, (data[0] >> 2) + 1);
        handler.setDevice(&device);
        read = handler.read(&image);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        handler.setDevice(&buffer);
        const bool readable = handler.canRead();
        if (buffer.pos() != 0 || readable != picture)
            __builtin_trap();
        read = handler.read(&image);
    }
    if (read != picture || read == image.isNull())
        __builtin_trap();
    if (read && image.size() != found)
        __builtin_trap();
    return 0;
}
