#include "core/replacing_file.h"

#include "core/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace strview {

namespace {

// Writing through a link replaces what it points to, not the link.
std::filesystem::path resolveLink(const std::filesystem::path& target)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto real = std::filesystem::canonical(target, ec);
        if (!ec)
            return real;
    }
    return target;
}

// Checks that the target could be created or emptied, before anything is written.
void checkTarget(const std::filesystem::path& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)
            throw EInOutError(io_code::accessDenied, target);
    } else if (errno != ENOENT) {
        raiseSystemError(target);
    }
}

int createUnique(const std::filesystem::path& target, std::filesystem::path& made)
{
    std::random_device seed;
    std::mt19937_64 rng(seed());
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        name += ".tmp";
        auto candidate = folder / name;
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            made = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            raiseSystemError(target);
    }
    raiseSystemError(target);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& target)
    : target_(resolveLink(target)), file_(-1, {})
{
    if (target_.empty() || !target_.has_filename())
        throw EInOutError(io_code::invalidFilename, target);
    checkTarget(target_);
    const int fd = createUnique(target_, temporary_);
    // Failures while writing name the file being replaced, not its stand-in.
    file_ = File(fd, target_);
    // The replacement keeps the permissions of the file it replaces.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
}

ReplacingFile::~ReplacingFile()
{
    if (!committed_) {
        file_ = File(-1, {});
        ::unlink(temporary_.c_str());
    }
}

void ReplacingFile::commit()
{
    file_.flush();
    file_.close();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        raiseSystemError(target_);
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
