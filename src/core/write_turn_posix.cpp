// SPDX-License-Identifier: MIT
#include "core/write_turn_system.h"

#include "core/replacing_file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strview::turn {

File::Handle tryTake(const std::filesystem::path& lock, const std::filesystem::path& file)
{
    // A link or a pipe planted in the lock file's place is refused: no link
    // is followed (O_NOFOLLOW) and no pipe waited on (O_NONBLOCK). Read
    // access is all that flock(2) needs, so writers of other users who may
    // write the file take their turns on the same lock file.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT || errno == ENOTDIR)
            return kNoTurnNeeded;
        replacing::raiseFolderError(file, errno);
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        ::close(fd);
        replacing::raiseFolderError(file, EACCES);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return File::kNoHandle;
        replacing::raiseFolderError(file, error);
    }
    // The holder before removes its lock file as it lets go, so the file
    // locked may be one no longer there, or no longer under this name: a
    // writer that locked that would share the turn with one that locks the
    // file now there. Only the lock file the name holds counts.
    struct stat named {};
    if (::stat(lock.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
        ::close(fd);
        return File::kNoHandle;
    }
    return fd;
}

void giveBack(File::Handle handle, const std::filesystem::path& lock) noexcept
{
    if (handle == kNoTurnNeeded)
        return;
    // Removed while still locked: a writer waiting on this lock file then
    // finds it gone from the name and takes the name's new one. In a shared
    // folder another user's lock file stays, as the folder wants.
    ::unlink(lock.c_str());
    ::close(static_cast<int>(handle));
}

}  // namespace strview::turn
