/*
 * Serves the bytes behind a C stream in one of two ways, picked by what fstat says of its
 * descriptor. A regular file is read with pread, which neither uses nor moves the stream's
 * position, so offsets count from the start of the file. Everything else is drained with fread,
 * from where the stream stands, into memory.
 */
#include "plugins/gdk-pixbuf/stream_source.h"

#include "core/errors.h"
#include "core/interrupted_call.h"
#include "plugins/common/rgb_rows.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace strview::plugin {

namespace {

class DescriptorSource final : public ByteSource {
public:
    DescriptorSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }
    std::size_t copy(std::uint64_t offset, std::uint8_t* destination, std::size_t n) override
    {
        if (offset >= size_)
            return 0;
        // With size_ 1000, offset 900 and n 300, n becomes 100. The check above keeps the
        // subtraction from wrapping round.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        std::size_t done = 0;
        // pread may give fewer bytes than asked for, so each turn asks for the rest.
        while (done < n) {
            const ssize_t got = retryInterrupted(
                [&] { return ::pread(fd_, destination + done, n - done, static_cast<off_t>(offset + done)); });
            if (got < 0)
                throw ioError(io_code::accessDenied, {}, errno);
            if (got == 0)
                break;  // the file shrank: the reader says what is missing
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int fd_;  // the caller's: not closed here
    std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> streamSource(std::FILE* stream)
{
    const int fd = ::fileno(stream);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        throw ioError(io_code::accessDenied, {}, errno);
    if (S_ISREG(status.st_mode))
        return std::make_unique<DescriptorSource>(fd, static_cast<std::uint64_t>(status.st_size));

    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        if (got == 0)
            break;
        // Tested before the insert, so that bytes never grows past the cap.
        if (bytes.size() + got > kMaxHeldBytes)
            throw Error(Refusal::tooLargeForStream, {});
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    if (std::ferror(stream))
        throw ioError(io_code::accessDenied, {}, errno);
    return std::make_unique<HeldBytes>(std::move(bytes));
}

}  // namespace strview::plugin
