#include "formats/wad/range_copy.h"

#include "core/errors.h"
#include "core/interrupted_call.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace strview {

namespace {

// Bounds one system call, so a huge stretch is no single long wait and the
// buffer of the plain copy stays small.
constexpr std::uint64_t kKernelChunk = 64u << 20;
constexpr std::size_t kBufferBytes = 256 * 1024;

// The kernel refuses to copy between these files (another file system, one
// that can't, an old kernel): the plain copy does it instead.
bool kernelCannotCopy(int error) noexcept
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

}  // namespace

RawFd::~RawFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void copySameRange(int from, int toFd, File& to, std::uint64_t offset, std::uint64_t length,
                   const std::filesystem::path& path)
{
    std::uint64_t done = 0;
    while (toFd >= 0 && done < length) {
        auto in = static_cast<off_t>(offset + done), out = in;
        const ssize_t moved = retryInterrupted([&] {
            return ::copy_file_range(from, &in, toFd, &out,
                                     static_cast<std::size_t>(std::min(kKernelChunk, length - done)), 0);
        });
        if (moved > 0) {
            done += static_cast<std::uint64_t>(moved);
            continue;
        }
        if (moved < 0 && !kernelCannotCopy(errno))
            raiseSystemError(path);
        // Refused, or nothing copied: the plain copy tells an early end from
        // a file system that copies nothing.
        break;
    }
    if (done == length)
        return;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - done)));
    while (done < length) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - done));
        const ssize_t got =
            retryInterrupted([&] { return ::pread(from, buffer.get(), n, static_cast<off_t>(offset + done)); });
        if (got < 0)
            raiseSystemError(path);
        if (got == 0)
            throw ioError(io_code::readBeyondEnd, path);
        to.writeAt(offset + done, buffer.get(), static_cast<std::size_t>(got));
        done += static_cast<std::uint64_t>(got);
    }
}

}  // namespace strview
