// SPDX-License-Identifier: MIT
#include "plugins/gdk-pixbuf/stream_source.h"

#include "core/errors.h"
#include "core/interrupted_call.h"
#include "plugins/common/stream_bytes.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace strview::plugin {

std::unique_ptr<ByteSource> streamSource(std::FILE* stream)
{
    const int fd = ::fileno(stream);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        throw ioError(io_code::accessDenied, {}, errno);
    // A device, a pipe or a socket behind a file's name is refused, as the
    // thumbnailer and the window refuse it: /dev/zero named title.str would
    // otherwise be read until the cap.
    if (!S_ISREG(status.st_mode))
        throw ioError(io_code::accessDenied);
    // pread on the descriptor, which stays the caller's.
    return readInPlace(static_cast<std::uint64_t>(status.st_size), [fd](std::uint64_t offset, std::uint8_t* destination,
                                                                        std::size_t n) {
        const ssize_t got = retryInterrupted([&] { return ::pread(fd, destination, n, static_cast<off_t>(offset)); });
        if (got < 0)
            throw ioError(io_code::accessDenied, {}, errno);
        return static_cast<std::size_t>(got);
    });
}

}  // namespace strview::plugin
