// SPDX-License-Identifier: MIT
#include "test_support.h"

#include "core/errors.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace strview::test {

// Gives tests scratch folders, whole-file reads and writes, captured error messages, lowered
// resource limits and a count of the temporary files a process holds. TempDir and ScopedLimit act
// in their constructors and undo it in their destructors, so a test that leaves by an exception is
// cleaned up too. temporaryFilesOf adds the named files it finds through listFolder to the
// nameless ones that unnamedFilesOpen finds through /proc.
TempDir::TempDir()
    : TempDir(std::filesystem::temp_directory_path())
{
}

TempDir::TempDir(const std::filesystem::path& inside)
{
    // mkdtemp replaces the six X's in place, so this must be a writable string, and path_ can be
    // taken from it only after the call.
    std::string pattern = (inside / "strview-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed cleanup doesn't throw a filesystem_error out of the destructor.
    std::error_code ec;
    // Undo any permission changes a test made, so the folder can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path.string());
}

// The same arguments give the same bytes on every run. values must not be 0, as it is the divisor;
// 4 gives bytes from 0 to 3.
Bytes randomBytes(std::size_t n, unsigned seed, unsigned values)
{
    std::mt19937 random(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random() % values);
    return out;
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text(const std::filesystem::path& path)
{
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Only Error is caught: any other exception passes through to the caller.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

ScopedLimit::ScopedLimit(int resource, rlim_t soft)
    : resource_(resource)
{
    // Going over the file size limit is a short write, not a signal that ends the tests.
    if (resource == RLIMIT_FSIZE)
        std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(resource_, &saved_);
    // The hard limit stays as it was, so the destructor may raise the soft one again without
    // privileges.
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ::setrlimit(resource_, &lowered);
}

ScopedLimit::~ScopedLimit()
{
    ::setrlimit(resource_, &saved_);
}

std::vector<std::string> listFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The iteration order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::filesystem::path> scratchPlaces()
{
    std::vector<std::filesystem::path> places{std::filesystem::temp_directory_path()};
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        places.emplace_back("/dev/shm");
    return places;
}

bool hasUnnamedFiles(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory("/proc/self/fd", ec))
        return false;
    // O_TMPFILE makes a file without a name, so the probe leaves nothing in the folder.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::size_t unnamedFilesOpen(int pid, const std::filesystem::path& folder, std::uintmax_t atLeast)
{
    // An unnamed file reads there as "FOLDER/#INODE (deleted)".
    const std::string unnamed = (folder / "#").string();
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        // A descriptor may close between being listed and being read; it is then skipped.
        std::error_code gone;
        const std::string file = std::filesystem::read_symlink(fd.path(), gone).string();
        if (gone || !file.starts_with(unnamed) || !file.ends_with(" (deleted)"))
            continue;
        // The link reaches the open file itself, as its size shows.
        const std::uintmax_t size = std::filesystem::file_size(fd.path(), gone);
        // A failed file_size returns the largest value, which would pass atLeast, so the error is
        // checked first.
        n += !gone && size >= atLeast;
    }
    return n;
}

std::size_t temporaryFilesOf(int pid, const std::filesystem::path& folder)
{
    // The whole name must match, as ".a.str.strview-partial-x7Kp2Q" does.
    static const std::regex temporary(R"(\..*\.strview-partial-[A-Za-z0-9]{6})");
    std::size_t n = 0;
    for (const auto& name : listFolder(folder))
        n += std::regex_match(name, temporary);
    return n + unnamedFilesOpen(pid, folder);
}

}  // namespace strview::test
