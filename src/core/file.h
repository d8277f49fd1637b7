// SPDX-License-Identifier: MIT
#pragma once
// Checked file operations. Every call is tested at once and a failure raises
// an I/O failure (Fault::io) with the code the user knows ("File not found", "Disk full"...).
// Sizes and positions are 64-bit throughout. One implementation a system:
// file_posix.cpp and file_windows.cpp; names are UTF-8 inside the program and
// become the system's own form (wide characters on Windows) only there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace strview {

class File {
public:
    enum class Access { ReadOnly, ReadWrite };

    // Opens a regular file that must exist, at position 0. A folder, a device
    // or a pipe in place of the file is refused as "File access denied".
    static File openExisting(const std::filesystem::path& path, Access access);
    // Creates the file, or empties it if it exists, for reading and writing.
    static File create(const std::filesystem::path& path);
    // A file with no name in TMPDIR (or /tmp), for reading and writing: no
    // one else sees it, and it vanishes when closed, however the program
    // ends. Its failures are told as failures of `shownAs`.
    static File unnamedTemporary(const std::filesystem::path& shownAs);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();  // closes quietly; call close() to have the close tested

    std::uint64_t size() const;
    // Reads exactly n bytes at the current position; fewer left: code 100.
    void read(void* destination, std::size_t n);
    // Reads exactly n bytes at an absolute position, leaving the current
    // position alone; fewer left: code 100.
    void readAt(std::uint64_t position, void* destination, std::size_t n) const;
    // Writes exactly n bytes at the current position; fewer written: code 101.
    void write(const void* source, std::size_t n);
    // Writes exactly n bytes at an absolute position, leaving the current
    // position alone; fewer written: code 101.
    void writeAt(std::uint64_t position, const void* source, std::size_t n);
    std::uint64_t position() const;
    // Moves to an absolute position; one past the end is accepted.
    void seek(std::uint64_t position);
    // Makes the file `size` bytes long: cut, or made longer by bytes that read
    // as zero (a hole where the file system keeps one, taking no disk).
    void resize(std::uint64_t size);
    // Pushes the written bytes to the disk, so a later failure can't lose them.
    void flush();
    void close();
    // Copies the bytes [offset, offset + length) of `from` to the same place
    // in this file where the system can do it by itself (sharing disk blocks
    // where the file system can); returns how many it copied, which may be
    // none: the caller copies the rest.
    std::uint64_t copyBySystem(const File& from, std::uint64_t offset, std::uint64_t length);

    // The first position at or after `from` where the file holds data, not
    // a hole (which reads as zeros and takes no disk); the size when only a
    // hole follows. `from` itself where the system can't tell (Windows, a
    // file system without SEEK_DATA): every byte counts as data then.
    std::uint64_t nextData(std::uint64_t from) const noexcept;

    bool isOpen() const noexcept { return handle_ != kNoHandle; }
    const std::filesystem::path& path() const noexcept { return path_; }

    // The system's handle: a descriptor, or a Windows HANDLE as an integer;
    // -1 is "none" to both.
    using Handle = std::intptr_t;
    static constexpr Handle kNoHandle = -1;

private:
    File(Handle handle, std::filesystem::path path) noexcept
        : handle_(handle),
          path_(std::move(path))
    {
    }
    friend class ReplacingFile;
    int fd() const noexcept { return static_cast<int>(handle_); }  // POSIX

    Handle handle_ = kNoHandle;
    std::filesystem::path path_;
};

// Which file a name stands for, as the system tells files apart: a file
// replaced by another under the same name (a rename over it) has another.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path`, links followed; nothing when there is
// no such file or it can't be asked.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path) noexcept;

// The user-facing code of a failed system call on a path: a missing folder
// reads "Invalid filename", a missing file "File not found", and so on.
int ioCodeFor(int systemError, const std::filesystem::path& path);

// The code of a path that isn't there, the same on every system: "File not
// found" when its folder exists, "Invalid filename" when the folder is missing too.
int missingPathCode(const std::filesystem::path& path);

// The system's error code for a file that isn't there (ENOENT,
// ERROR_FILE_NOT_FOUND), for failures found before any system call.
extern const int kFileMissing;

// Raises the I/O failure for the system's last error (errno, or Windows'
// GetLastError) on the given path.
[[noreturn]] void raiseSystemError(const std::filesystem::path& path);

}  // namespace strview
