// SPDX-License-Identifier: MIT
#include "plugins/qt-imageformat/device_source.h"

#include "core/errors.h"
#include "plugins/common/stream_bytes.h"

#include <QFileDevice>
#include <QFileInfo>

#ifndef _WIN32
#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace strview::plugin {

bool namesNoRegularFile(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!file)
        return false;
#ifndef _WIN32
    // What is open, asked of its handle: a file opened from a handle (standard
    // input) has no name. A pipe or a socket ends when its writer is done,
    // and is read as its bytes come, within the stream's bounds; a device
    // (/dev/zero) never ends.
    struct stat st {};
    const int fd = file->handle();
    const bool told =
        fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(QFile::encodeName(file->fileName()).constData(), &st) == 0;
    return !told || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
#else
    return !QFileInfo(file->fileName()).isFile();
#endif
}

StreamBounds streamBounds()
{
    StreamBounds bounds;
    // The tests shorten the time: a stream of a few bytes then silence is
    // refused in a moment, not half a minute.
    if (const char* told = std::getenv("STRVIEW_STREAM_MS")) {
        char* end = nullptr;
        const long long ms = std::strtoll(told, &end, 10);
        if (end != told && *end == '\0' && ms > 0)
            bounds.time = std::chrono::milliseconds(ms);
    }
    return bounds;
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

void readPieces(QIODevice& device, const std::function<void(const std::uint8_t* bytes, std::size_t n)>& take,
                const StreamBounds& bounds)
{
    if (namesNoRegularFile(device))
        throw ioError(io_code::accessDenied);
    const auto deadline = std::chrono::steady_clock::now() + bounds.time;
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    std::uint64_t total = 0;
    const auto took = [&](std::size_t n) {
        total += n;
        if (total > bounds.bytes)
            throw Error::notice({}, streamTooLongText());
        take(piece.data(), n);
    };
#ifndef _WIN32
    // A QFile on a pipe reads by blocking until its piece is full or the
    // pipe ends, and has no wait of its own: it would wait on a silent
    // writer for ever. Its handle is read here instead, as its bytes come,
    // once what Qt holds already is taken.
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (const int fd = file ? file->handle() : -1; fd >= 0) {
        while (device.bytesAvailable() > 0) {
            const qint64 got =
                device.read(reinterpret_cast<char*>(piece.data()),
                            std::min<qint64>(device.bytesAvailable(), static_cast<qint64>(piece.size())));
            if (got <= 0)
                break;
            took(static_cast<std::size_t>(got));
        }
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd waiting{fd, POLLIN, 0};
            const int ready = left.count() > 0
                                  ? ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)))
                                  : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                throw ioError(io_code::readBeyondEnd);
            if (ready == 0)
                break;  // silent until the deadline
            const ssize_t got = ::read(fd, piece.data(), piece.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw ioError(io_code::readBeyondEnd);
            if (got == 0)
                return;
            took(static_cast<std::size_t>(got));
        }
    } else
#endif
        for (;;) {
            const qint64 got = device.read(reinterpret_cast<char*>(piece.data()), static_cast<qint64>(piece.size()));
            if (got < 0)
                throw ioError(io_code::readBeyondEnd);
            if (got > 0) {
                took(static_cast<std::size_t>(got));
                continue;
            }
            // Nothing yet: wait for more, but never past the whole read's
            // time. A device that answers before the wait is out has no
            // more: it is at its end. One still silent when the time is up
            // is refused, not taken as ended.
            const auto start = std::chrono::steady_clock::now();
            const auto asked = std::chrono::ceil<std::chrono::milliseconds>(deadline - start);
            if (asked.count() <= 0)
                break;
            if (device.waitForReadyRead(static_cast<int>(std::min<long long>(asked.count(), 1 << 30))))
                continue;
            if (std::chrono::steady_clock::now() - start < asked)
                return;
            break;
        }
    throw Error::notice({}, "The stream did not end within " +
                                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bounds.time).count()) +
                                " s; it is not read further");
}

}  // namespace strview::plugin
