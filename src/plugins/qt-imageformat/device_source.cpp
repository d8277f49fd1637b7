/*
 * Turns a Qt device into a byte source whose offset 0 is the device's position at the time of the
 * call. A seekable device is kept by reference, so it must outlive the source, and each copy moves
 * its position. A sequential one is read to its end up front and held in memory.
 */
#include "plugins/qt-imageformat/device_source.h"

#include "core/errors.h"
#include "plugins/common/held_bytes.h"
#include "plugins/common/rgb_rows.h"

#include <algorithm>

namespace strview::plugin {

namespace {

class SeekableDevice final : public ByteSource {
public:
    // start_ is declared before size_, so it is already set when size_ subtracts it: position 100
    // in a device of 1000 bytes gives 900.
    explicit SeekableDevice(QIODevice& device)
        : device_(device), start_(device.pos()), size_(static_cast<std::uint64_t>(std::max<qint64>(0, device.size() - start_)))
    {
    }

    std::uint64_t size() const override { return size_; }

    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        if (offset >= size_)
            return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        if (!device_.seek(start_ + static_cast<qint64>(offset)))
            throw ioError(io_code::readBeyondEnd);
        std::size_t done = 0;
        while (done < n) {
            const qint64 got = device_.read(reinterpret_cast<char*>(destination + done), static_cast<qint64>(n - done));
            if (got < 0)
                throw ioError(io_code::readBeyondEnd);
            if (got == 0)
                break;  // the device shrank: the reader says what is missing
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    QIODevice& device_;
    qint64 start_;
    std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> deviceSource(QIODevice& device)
{
    if (!device.isSequential())
        return std::make_unique<SeekableDevice>(device);
    std::vector<std::uint8_t> bytes;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = device.read(chunk, sizeof chunk);
        if (got < 0)
            throw ioError(io_code::readBeyondEnd);
        // Zero bytes may only mean that none have arrived yet. Reading stops when the wait fails,
        // which is after 30 seconds without data or once the device can deliver no more.
        if (got == 0 && !device.waitForReadyRead(30000))
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxHeldBytes)
            throw Error(Refusal::tooLargeForStream, {});
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return std::make_unique<HeldBytes>(std::move(bytes));
}

}  // namespace strview::plugin
