#include "core/replacing_file_system.h"

#include "core/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strview::replacing {

void checkTarget(const std::filesystem::path& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)
            throw ioError(io_code::accessDenied, target);
    } else if (errno != ENOENT) {
        raiseSystemError(target);
    }
}

std::size_t longestName(const std::filesystem::path& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

File::Handle createNew(const std::filesystem::path& path, const std::filesystem::path& target)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0)
        return fd;
    if (errno != EEXIST)
        raiseSystemError(target);
    return File::kNoHandle;
}

// The replacement takes the old file's owner, group and permissions. Only
// root may give a file away; others may still keep the group if they are in
// it, and a refusal leaves the file theirs, as a new file would be. The mode
// comes last, as a change of owner clears the set-user-ID bits.
void keepAttributes(File::Handle handle, const std::filesystem::path& target)
{
    const int fd = static_cast<int>(handle);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not allowed: the replacement stays the writer's.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

void remove(const std::filesystem::path& path) noexcept
{
    ::unlink(path.c_str());
}

void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        raiseSystemError(target);
}

void keepRename(const std::filesystem::path& target) noexcept
{
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace strview::replacing
