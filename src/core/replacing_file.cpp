#include "core/replacing_file.h"

#include "core/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace strview {

namespace {

// Writing through a link replaces what it points to, not the link; a link
// to a file not there yet makes that file, and the link stays.
std::filesystem::path resolveLink(const std::filesystem::path& target)
{
    std::filesystem::path path = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec))
            return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec)
            return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw ioError(io_code::invalidFilename, target, ELOOP);
}

// A file can't be made in the folder: said as the folder's fault, as the
// user would otherwise look at the file.
[[noreturn]] void raiseFolderError(const std::filesystem::path& target)
{
    const int error = errno;
    const int code = ioCodeFor(error, target);
    if (code != io_code::accessDenied)
        throw ioError(code, target, error);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    throw Error(Fault::io, target, error, code, "the folder " + folder.string() + " can't be written");
}

// Checks that the target could be created or emptied, before anything is written.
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

// The temporary name is ".NAME" + kMarker + kRandomChars letters and digits.
constexpr char kMarker[] = ".strview-partial-";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kNameOverhead = 1 + sizeof kMarker - 1 + kRandomChars;

// How much of the target's name fits in a temporary name the folder takes.
std::size_t roomForName(const std::filesystem::path& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    return limit > kNameOverhead ? limit - kNameOverhead : 0;
}

// The start of a name, at most `room` bytes, not cutting a UTF-8 character.
std::string leadingPart(const std::string& name, std::size_t room)
{
    if (name.size() <= room)
        return name;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// Makes the temporary file and puts it on the interrupt handler's list in one
// step, so no signal finds it made but not listed.
int createListed(const std::filesystem::path& target, std::filesystem::path& made, TemporaryListing& listing)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 rng(seed());
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code noAbsolute;
    const auto absoluteFolder = std::filesystem::absolute(folder, noAbsolute);
    std::string start = ".";
    start += leadingPart(target.filename().string(), roomForName(folder));
    start += kMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = start;
        for (std::size_t i = 0; i < kRandomChars; ++i)
            name += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        auto candidate = folder / name;
        auto listed = noAbsolute ? candidate : absoluteFolder / name;
        InterruptGuard guard;
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            listing.list(std::move(listed));
            made = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            raiseFolderError(target);
    }
    raiseFolderError(target);
}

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
void keepAttributes(int fd, const std::filesystem::path& target)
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

// Sends the whole of a file to standard output.
void copyToStandardOutput(File& file)
{
    const std::uint64_t size = file.size();
    std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(size, 1 << 20));
    file.seek(0);
    const std::filesystem::path out("-");
    for (std::uint64_t done = 0; done < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        file.read(chunk.data(), n);
        for (std::size_t sent = 0; sent < n;) {
            const ssize_t m = ::write(STDOUT_FILENO, chunk.data() + sent, n - sent);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0) {
                const int error = m < 0 ? errno : ENOSPC;
                throw ioError(ioCodeFor(error, out), out, error);
            }
            sent += static_cast<std::size_t>(m);
        }
        done += n;
    }
}

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& target)
    : target_(target == "-" ? target : resolveLink(target)), file_(-1, {})
{
    if (target_ == "-") {
        file_ = File::unnamedTemporary(target_);
        return;
    }
    if (target_.empty() || !target_.has_filename())
        throw ioError(io_code::invalidFilename, target);
    checkTarget(target_);
    const int fd = createListed(target_, temporary_, listing_);
    try {
        // Failures while writing name the file being replaced, not its stand-in.
        file_ = File(fd, target_);
    } catch (...) {
        ::close(fd);
        InterruptGuard guard;
        ::unlink(temporary_.c_str());
        listing_.unlist();
        throw;
    }
    keepOwnerAndMode(fd, target_);
    keepAttributes(fd, target_);
}

ReplacingFile::~ReplacingFile()
{
    if (!committed_ && !temporary_.empty()) {
        file_ = File(-1, {});
        InterruptGuard guard;
        ::unlink(temporary_.c_str());
        listing_.unlist();
    }
}

void ReplacingFile::commit()
{
    if (target_ == "-") {
        copyToStandardOutput(file_);
        committed_ = true;
        return;
    }
    file_.flush();
    file_.close();
    {
        // Renamed and taken off the list in one step: the handler never
        // removes a file that has become the target, nor misses one that
        // has not.
        InterruptGuard guard;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            raiseSystemError(target_);
        listing_.unlist();
    }
    committed_ = true;
    // Make the rename itself survive a crash.
    const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace strview
