// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the tests: a scratch folder that removes itself, files
// written and read whole, resource limits, messages of failures.

#include "core/picture.h"
#include "draw_onto.h"
#include "picture_files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace strview::test {

using fixture::Bytes;
using fixture::drawOnto;
using fixture::put16;
using fixture::put32;

class TempDir {
public:
    TempDir();  // in the system's temporary folder
    explicit TempDir(const std::filesystem::path& inside);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);
// `n` bytes of a seeded generator, each below `values`.
Bytes randomBytes(std::size_t n, unsigned seed, unsigned values = 256);
// A file's bytes as text (a program's output caught in a file).
std::string text(const std::filesystem::path& path);

// How a program run ended, and what it printed.
struct Result {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

// The user-facing message of the failure the action raises, or "(no error)".
std::string messageOf(const std::function<void()>& action);

// Lowers a resource limit for as long as it lives: RLIMIT_FSIZE makes a real
// short write ("File too large"), RLIMIT_NOFILE runs out of file handles.
class ScopedLimit {
public:
    ScopedLimit(int resource, rlim_t soft);
    ~ScopedLimit();
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

private:
    int resource_;
    rlimit saved_{};
};

// Names of the files in a folder, to check that nothing was left behind.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

// Where scratch folders may be: the system's temporary folder (on disk here,
// or wherever TMPDIR says) and, where it is there, /dev/shm, in memory.
std::vector<std::filesystem::path> scratchPlaces();

// Whether files made in the folder can have no name until they are given
// one (O_TMPFILE, and /proc to name them by), as ReplacingFile makes its own
// there: asked of the system itself, not of the program.
bool hasUnnamedFiles(const std::filesystem::path& folder);

// How many files with no name, of at least `atLeast` bytes, the process
// `pid` holds open in the folder: temporary files being written that no
// listing of the folder shows, as only the process's open files
// (/proc/PID/fd) do.
std::size_t unnamedFilesOpen(int pid, const std::filesystem::path& folder, std::uintmax_t atLeast = 0);

// How many files a program is writing into the folder through temporary
// files: named ones (".NAME.strview-partial-XXXXXX") in it, and unnamed ones
// the process holds.
std::size_t temporaryFilesOf(int pid, const std::filesystem::path& folder);

// A 15-bit picture whose pixel words are the given function of (x, y).
template <typename F>
Picture make15(int width, int height, F word)
{
    Picture picture = Picture::blank(PixelForm::rgb15(), width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.mutableRow(y);
        for (int x = 0; x < width; ++x) {
            const auto w = static_cast<std::uint16_t>(word(x, y));
            row[2 * x] = static_cast<std::uint8_t>(w);
            row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        }
    }
    return picture;
}

}  // namespace strview::test
