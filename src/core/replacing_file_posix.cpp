// SPDX-License-Identifier: MIT
#include "core/replacing_file_system.h"

#include "core/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace strview::replacing {

const int kNameTaken = EEXIST;
const int kTooManyLinks = ELOOP;

namespace {

// The replacement takes the old file's owner, group and permissions. Only
// root may give a file away; others may still keep the group if they are in
// it, and a refusal leaves the file theirs, as a new file would be. The mode
// comes last, as a change of owner clears the set-user-ID bits.
void keepOwnerAndMode(int fd, const std::filesystem::path& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not allowed: the replacement stays the writer's.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

// The replacement takes the old file's extended attributes, its access
// control list among them (system.posix_acl_access), after its mode, which
// the list's mask entry then sets as the old file had it. Attributes the
// program may not set (trusted.*, some security.*) are left behind, as a new
// file would lack them.
void keepExtendedAttributes(int fd, const std::filesystem::path& target)
{
    std::vector<char> names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::listxattr(target.c_str(), nullptr, 0);
        if (size <= 0)
            return;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(target.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return;
        names.clear();
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = ::getxattr(target.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(target.c_str(), name, value.data(), value.size());
        if (got < 0)
            continue;
        ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
    }
}

// The name by which the system's /proc reaches an open file, which is the
// only name an unnamed file has. linkat(2) takes it with AT_SYMLINK_FOLLOW
// from any user, where naming the handle itself (AT_EMPTY_PATH) needs a
// privilege. Made without allocating, so nothing throws with a handle open.
struct ProcName {
    explicit ProcName(int fd) noexcept { std::snprintf(text, sizeof text, "/proc/self/fd/%d", fd); }
    char text[32];
};

}  // namespace

void requireFollowable(const std::filesystem::path& link, const std::filesystem::path& target)
{
    // The kernel's rule (fs.protected_symlinks), whatever the machine's
    // setting: a link in a sticky folder that all may write is followed
    // only when its owner is the user or the folder's owner.
    struct stat own {
    }, folder{};
    const auto parent = link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
    if (::lstat(link.c_str(), &own) != 0 || ::stat(parent.c_str(), &folder) != 0)
        return;  // gone or unreadable: the write that follows says so
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && own.st_uid != ::geteuid() && own.st_uid != folder.st_uid)
        throw Error(Refusal::plantedLink, target);
}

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
    if (fd >= 0) {
        // Held as long as this writer lives: removeLeftovers() passes it by.
        ::flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    if (errno != EEXIST)
        raiseFolderError(target, errno);
    return File::kNoHandle;
}

File::Handle createUnnamed(const std::filesystem::path& folder) noexcept
{
#ifdef O_TMPFILE
    // Any refusal goes the named way, which tells it if it is the folder's:
    // a file system without unnamed files answers EOPNOTSUPP, a kernel older
    // than them EISDIR or EINVAL.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return File::kNoHandle;
    // Named at commit through /proc: without it (not mounted, or something
    // else there), the file could never be named, so it is not made.
    struct stat mine {
    }, reached{};
    if (::fstat(fd, &mine) != 0 || ::stat(ProcName(fd).text, &reached) != 0 || mine.st_dev != reached.st_dev ||
        mine.st_ino != reached.st_ino) {
        ::close(fd);
        return File::kNoHandle;
    }
    // Held as a named one is, for the instant it has a name at commit.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
#else
    (void)folder;
    return File::kNoHandle;
#endif
}

bool giveName(File::Handle handle, const std::filesystem::path& path, const std::filesystem::path& target)
{
    if (::linkat(AT_FDCWD, ProcName(static_cast<int>(handle)).text, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        raiseFolderError(target, errno);
    return false;
}

void keepAttributes(File::Handle handle, const std::filesystem::path& target)
{
    const int fd = static_cast<int>(handle);
    keepOwnerAndMode(fd, target);
    keepExtendedAttributes(fd, target);
}

void removeLeftovers(const std::filesystem::path& folder, const std::string& marker, std::size_t randomChars) noexcept
{
    // A writer takes its lock a moment after making its file, and lets it go
    // a moment before renaming it: files that young are not judged.
    constexpr time_t kSettledSeconds = 10;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t tail = marker.size() + randomChars;
        if (name.size() <= tail || name[0] != '.' || name.compare(name.size() - tail, marker.size(), marker) != 0)
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= kSettledSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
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
