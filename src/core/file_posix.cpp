// SPDX-License-Identifier: MIT
#include "core/file.h"

#include "core/errors.h"
#include "core/interrupted_call.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strview {

int ioCodeFor(int systemError, const std::filesystem::path& path)
{
    switch (systemError) {
    case ENOENT: return missingPathCode(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return io_code::invalidFilename;
    case EMFILE:
    case ENFILE: return io_code::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return io_code::accessDenied;
    case ENOSPC:
    case EDQUOT: return io_code::diskFull;
    case EFBIG: return io_code::fileTooLarge;
    default: return systemError;
    }
}

const int kFileMissing = ENOENT;

std::string systemReason(int systemError)
{
    return std::strerror(systemError);
}

void raiseSystemError(const std::filesystem::path& path)
{
    const int error = errno;
    throw ioError(ioCodeFor(error, path), path, error);
}

namespace {

// Opens without blocking on a pipe, then insists on a regular file.
int openRegular(const std::filesystem::path& path, int flags, mode_t mode = 0)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0)
        raiseSystemError(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ioError(io_code::accessDenied, path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

File File::openExisting(const std::filesystem::path& path, Access access)
{
    const int flags = access == Access::ReadOnly ? O_RDONLY : O_RDWR;
    return File(openRegular(path, flags), path);
}

File File::create(const std::filesystem::path& path)
{
    // A folder of that name fails in open() itself (EISDIR).
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        raiseSystemError(path);
    return File(fd, path);
}

File File::unnamedTemporary(const std::filesystem::path& shownAs)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = tmp && *tmp ? tmp : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string name = (folder / "strview-XXXXXX").string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0) {
        const int error = errno;
        throw ioError(ioCodeFor(error, folder), shownAs, error);
    }
    return File(fd, shownAs);
}

File::File(File&& other) noexcept
    : handle_(other.handle_),
      path_(std::move(other.path_))
{
    other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            ::close(fd());
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        other.handle_ = kNoHandle;
    }
    return *this;
}

File::~File()
{
    if (isOpen())
        ::close(fd());
}

std::uint64_t File::size() const
{
    struct stat st {};
    if (::fstat(fd(), &st) != 0)
        raiseSystemError(path_);
    return static_cast<std::uint64_t>(st.st_size);
}

namespace {

// Moves n bytes in as many system calls as it takes. `step(done, left)`
// makes one call for the bytes from `done` on; a call that moves nothing
// means the file ended (reading) or the disk is full (writing).
template <typename Step>
void transferAll(std::size_t n, int shortCode, const std::filesystem::path& path, Step step)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t moved = retryInterrupted([&] { return step(done, n - done); });
        if (moved < 0)
            raiseSystemError(path);
        if (moved == 0)
            throw ioError(shortCode, path);
        done += static_cast<std::size_t>(moved);
    }
}

}  // namespace

void File::read(void* destination, std::size_t n)
{
    auto* out = static_cast<unsigned char*>(destination);
    transferAll(n, io_code::readBeyondEnd, path_,
                [&](std::size_t done, std::size_t left) { return ::read(fd(), out + done, left); });
}

void File::readAt(std::uint64_t position, void* destination, std::size_t n) const
{
    if (position > static_cast<std::uint64_t>(INT64_MAX) - n)
        throw ioError(EINVAL, path_, EINVAL);
    auto* out = static_cast<unsigned char*>(destination);
    transferAll(n, io_code::readBeyondEnd, path_, [&](std::size_t done, std::size_t left) {
        return ::pread(fd(), out + done, left, static_cast<off_t>(position + done));
    });
}

void File::write(const void* source, std::size_t n)
{
    const auto* in = static_cast<const unsigned char*>(source);
    transferAll(n, io_code::diskFull, path_,
                [&](std::size_t done, std::size_t left) { return ::write(fd(), in + done, left); });
}

void File::writeAt(std::uint64_t position, const void* source, std::size_t n)
{
    if (position > static_cast<std::uint64_t>(INT64_MAX) - n)
        throw ioError(EINVAL, path_, EINVAL);
    const auto* in = static_cast<const unsigned char*>(source);
    transferAll(n, io_code::diskFull, path_, [&](std::size_t done, std::size_t left) {
        return ::pwrite(fd(), in + done, left, static_cast<off_t>(position + done));
    });
}

std::uint64_t File::position() const
{
    const off_t at = ::lseek(fd(), 0, SEEK_CUR);
    if (at < 0)
        raiseSystemError(path_);
    return static_cast<std::uint64_t>(at);
}

void File::seek(std::uint64_t position)
{
    // A refused seek has no user-facing name of its own: "I/O error 22".
    if (position > static_cast<std::uint64_t>(INT64_MAX))
        throw ioError(EINVAL, path_, EINVAL);
    if (::lseek(fd(), static_cast<off_t>(position), SEEK_SET) < 0)
        throw ioError(errno, path_, errno);
}

void File::resize(std::uint64_t size)
{
    if (size > static_cast<std::uint64_t>(INT64_MAX))
        throw ioError(EINVAL, path_, EINVAL);
    if (retryInterrupted([&] { return ::ftruncate(fd(), static_cast<off_t>(size)); }) != 0)
        raiseSystemError(path_);
}

void File::flush()
{
    if (::fsync(fd()) != 0)
        raiseSystemError(path_);
}

namespace {

// The kernel refuses to copy between these files (another file system, one
// that can't, an old kernel): the caller copies them itself.
bool kernelCannotCopy(int error) noexcept
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Bounds one system call, so a huge stretch is no single long wait.
constexpr std::uint64_t kKernelChunk = 64u << 20;

}  // namespace

std::uint64_t File::copyBySystem(const File& from, std::uint64_t offset, std::uint64_t length)
{
    std::uint64_t done = 0;
    while (done < length) {
        auto in = static_cast<off_t>(offset + done), out = in;
        const ssize_t moved = retryInterrupted([&] {
            return ::copy_file_range(from.fd(), &in, fd(), &out,
                                     static_cast<std::size_t>(std::min(kKernelChunk, length - done)), 0);
        });
        if (moved > 0) {
            done += static_cast<std::uint64_t>(moved);
            continue;
        }
        if (moved < 0 && !kernelCannotCopy(errno))
            raiseSystemError(path_);
        // Refused, or nothing copied: the caller's copy tells an early end
        // from a file system that copies nothing.
        break;
    }
    return done;
}

void File::close()
{
    const int fd = this->fd();
    handle_ = kNoHandle;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        raiseSystemError(path_);
}

std::uint64_t File::nextData(std::uint64_t from) const noexcept
{
    const off_t found = ::lseek(fd(), static_cast<off_t>(from), SEEK_DATA);
    if (found >= 0)
        return static_cast<std::uint64_t>(found);
    // ENXIO: no data from there to the end; anything else: no telling.
    if (errno == ENXIO) {
        struct stat st {};
        if (::fstat(fd(), &st) == 0)
            return std::max(from, static_cast<std::uint64_t>(st.st_size));
    }
    return from;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) noexcept
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace strview
