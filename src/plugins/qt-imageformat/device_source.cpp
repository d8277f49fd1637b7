#include "plugins/qt-imageformat/device_source.h"

#include "core/errors.h"
#include "plugins/common/stream_bytes.h"

#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace strview::plugin {

bool namesNoRegularFile(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && !QFileInfo(file->fileName()).isFile();
}

std::unique_ptr<ByteSource> deviceSource(QIODevice& device)
{
    if (namesNoRegularFile(device))
        throw ioError(io_code::accessDenied);
    const qint64 start = device.pos();
    const auto size = static_cast<std::uint64_t>(std::max<qint64>(0, device.size() - start));
    return readInPlace(size, [&device, start](std::uint64_t offset, std::uint8_t* destination, std::size_t n) {
        if (!device.seek(start + static_cast<qint64>(offset)))
            throw ioError(io_code::readBeyondEnd);
        const qint64 got = device.read(reinterpret_cast<char*>(destination), static_cast<qint64>(n));
        if (got < 0)
            throw ioError(io_code::readBeyondEnd);
        return static_cast<std::size_t>(got);
    });
}

void readPieces(QIODevice& device, const std::function<void(const std::uint8_t* bytes, std::size_t n)>& take)
{
    if (namesNoRegularFile(device))
        throw ioError(io_code::accessDenied);
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    for (;;) {
        const qint64 got = device.read(reinterpret_cast<char*>(piece.data()), static_cast<qint64>(piece.size()));
        if (got < 0)
            throw ioError(io_code::readBeyondEnd);
        if (got > 0)
            take(piece.data(), static_cast<std::size_t>(got));
        else if (!device.waitForReadyRead(30000))
            return;
    }
}

}  // namespace strview::plugin
