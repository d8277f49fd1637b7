// SPDX-License-Identifier: MIT
#include "core/file.h"

#include "core/errors.h"
#include "core/held_file_windows.h"
#include "core/long_path_windows.h"
#include "core/utf8_windows.h"

#include <windows.h>

namespace strview {

int ioCodeFor(int systemError, const std::filesystem::path& path)
{
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND: return missingPathCode(path);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return io_code::invalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES: return io_code::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE: return io_code::accessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return io_code::inUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return io_code::diskFull;
    case ERROR_FILE_TOO_LARGE: return io_code::fileTooLarge;
    default: return systemError;
    }
}

const int kFileMissing = ERROR_FILE_NOT_FOUND;

std::string systemReason(int systemError)
{
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n > 0 && text ? std::wstring(text, n) : L"error " + std::to_wstring(systemError);
    if (text)
        ::LocalFree(text);
    // "The system cannot find the file specified.\r\n": one clause, as the
    // message puts it in brackets.
    while (!reason.empty() &&
           (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' || reason.back() == L'.'))
        reason.pop_back();
    return toUtf8(reason);
}

void raiseSystemError(const std::filesystem::path& path)
{
    const int error = static_cast<int>(::GetLastError());
    throw ioError(ioCodeFor(error, path), path, error);
}

namespace {

HANDLE asHandle(std::intptr_t handle) noexcept
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t fromHandle(HANDLE handle) noexcept
{
    return reinterpret_cast<std::intptr_t>(handle);
}

// Others may read a file while strconv does, and rename or remove it; a
// program that holds it open for writing, or without sharing it, makes
// strconv's open fail with a sharing violation: "in use by another program".
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_DELETE;

// One call moves at most this much, well within a DWORD.
constexpr std::size_t kLargestCall = 1u << 30;

}  // namespace

File File::openExisting(const std::filesystem::path& path, Access access)
{
    const DWORD rights = access == Access::ReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const std::wstring name = systemPath(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A program that holds the file for a moment is waited for.
    whileHeld(name, [&] {
        handle = ::CreateFileW(name.c_str(), rights, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    if (handle == INVALID_HANDLE_VALUE)
        raiseSystemError(path);
    // A folder fails above; a device (CON, NUL, a pipe) is refused here.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        throw ioError(io_code::accessDenied, path);
    }
    return File(fromHandle(handle), path);
}

File File::create(const std::filesystem::path& path)
{
    const HANDLE handle = ::CreateFileW(systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        raiseSystemError(path);
    return File(fromHandle(handle), path);
}

File File::unnamedTemporary(const std::filesystem::path& shownAs)
{
    // Windows has no unnamed files: a named one in the temporary folder that
    // the system removes when it is closed, however the program ends.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || ::GetTempFileNameW(folder, L"stv", 0, name) == 0) {
        const int error = static_cast<int>(::GetLastError());
        throw ioError(ioCodeFor(error, std::filesystem::path(folder)), shownAs, error);
    }
    const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = static_cast<int>(::GetLastError());
        ::DeleteFileW(name);
        throw ioError(ioCodeFor(error, std::filesystem::path(name)), shownAs, error);
    }
    return File(fromHandle(handle), shownAs);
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
            ::CloseHandle(asHandle(handle_));
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        other.handle_ = kNoHandle;
    }
    return *this;
}

File::~File()
{
    if (isOpen())
        ::CloseHandle(asHandle(handle_));
}

std::uint64_t File::size() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(asHandle(handle_), &size))
        raiseSystemError(path_);
    return static_cast<std::uint64_t>(size.QuadPart);
}

namespace {

// Moves n bytes in as many calls as it takes. `step(done, left, moved)`
// makes one call for the bytes from `done` on; a call that moves nothing
// means the file ended (reading) or the disk is full (writing).
template <typename Step>
void transferAll(std::size_t n, int shortCode, const std::filesystem::path& path, Step step)
{
    std::size_t done = 0;
    while (done < n) {
        const std::size_t left = n - done;
        DWORD moved = 0;
        if (!step(done, static_cast<DWORD>(left < kLargestCall ? left : kLargestCall), moved)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                throw ioError(shortCode, path);
            raiseSystemError(path);
        }
        if (moved == 0)
            throw ioError(shortCode, path);
        done += moved;
    }
}

OVERLAPPED at(std::uint64_t position)
{
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(position);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    return where;
}

// A read or write at a position moves a synchronous handle's file pointer:
// it is put back, as the positioned calls promise.
class KeepPosition {
public:
    explicit KeepPosition(HANDLE handle)
        : handle_(handle)
    {
        LARGE_INTEGER zero{};
        kept_ = ::SetFilePointerEx(handle_, zero, &position_, FILE_CURRENT);
    }
    ~KeepPosition()
    {
        if (kept_)
            ::SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    HANDLE handle_;
    LARGE_INTEGER position_{};
    BOOL kept_ = FALSE;
};

}  // namespace

void File::read(void* destination, std::size_t n)
{
    auto* out = static_cast<unsigned char*>(destination);
    transferAll(n, io_code::readBeyondEnd, path_, [&](std::size_t done, DWORD left, DWORD& moved) {
        return ::ReadFile(asHandle(handle_), out + done, left, &moved, nullptr);
    });
}

void File::readAt(std::uint64_t position, void* destination, std::size_t n) const
{
    if (position > static_cast<std::uint64_t>(INT64_MAX) - n)
        throw ioError(ERROR_NEGATIVE_SEEK, path_, ERROR_NEGATIVE_SEEK);
    auto* out = static_cast<unsigned char*>(destination);
    const KeepPosition keep(asHandle(handle_));
    transferAll(n, io_code::readBeyondEnd, path_, [&](std::size_t done, DWORD left, DWORD& moved) {
        OVERLAPPED where = at(position + done);
        return ::ReadFile(asHandle(handle_), out + done, left, &moved, &where);
    });
}

void File::write(const void* source, std::size_t n)
{
    const auto* in = static_cast<const unsigned char*>(source);
    transferAll(n, io_code::diskFull, path_, [&](std::size_t done, DWORD left, DWORD& moved) {
        return ::WriteFile(asHandle(handle_), in + done, left, &moved, nullptr);
    });
}

void File::writeAt(std::uint64_t position, const void* source, std::size_t n)
{
    if (position > static_cast<std::uint64_t>(INT64_MAX) - n)
        throw ioError(ERROR_NEGATIVE_SEEK, path_, ERROR_NEGATIVE_SEEK);
    const auto* in = static_cast<const unsigned char*>(source);
    const KeepPosition keep(asHandle(handle_));
    transferAll(n, io_code::diskFull, path_, [&](std::size_t done, DWORD left, DWORD& moved) {
        OVERLAPPED where = at(position + done);
        return ::WriteFile(asHandle(handle_), in + done, left, &moved, &where);
    });
}

std::uint64_t File::position() const
{
    LARGE_INTEGER zero{}, position{};
    if (!::SetFilePointerEx(asHandle(handle_), zero, &position, FILE_CURRENT))
        raiseSystemError(path_);
    return static_cast<std::uint64_t>(position.QuadPart);
}

void File::seek(std::uint64_t position)
{
    // A refused seek has no user-facing name of its own: "I/O error 131".
    if (position > static_cast<std::uint64_t>(INT64_MAX))
        throw ioError(ERROR_NEGATIVE_SEEK, path_, ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!::SetFilePointerEx(asHandle(handle_), to, nullptr, FILE_BEGIN)) {
        const int error = static_cast<int>(::GetLastError());
        throw ioError(error, path_, error);
    }
}

void File::resize(std::uint64_t size)
{
    if (size > static_cast<std::uint64_t>(INT64_MAX))
        throw ioError(ERROR_NEGATIVE_SEEK, path_, ERROR_NEGATIVE_SEEK);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(asHandle(handle_), FileEndOfFileInfo, &end, sizeof end))
        raiseSystemError(path_);
}

void File::flush()
{
    if (!::FlushFileBuffers(asHandle(handle_)))
        raiseSystemError(path_);
}

std::uint64_t File::copyBySystem(const File&, std::uint64_t, std::uint64_t)
{
    // Windows copies ranges between open files only on ReFS (block cloning);
    // the caller's copy does it everywhere.
    return 0;
}

void File::close()
{
    const HANDLE handle = asHandle(handle_);
    handle_ = kNoHandle;
    if (handle != INVALID_HANDLE_VALUE && !::CloseHandle(handle))
        raiseSystemError(path_);
}

std::uint64_t File::nextData(std::uint64_t from) const noexcept
{
    // Not asked here (FSCTL_QUERY_ALLOCATED_RANGES would tell): every byte
    // counts as data.
    return from;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) noexcept
{
    try {
        // Opened to be asked only: no rights, every sharing.
        const HANDLE handle =
            ::CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL told = ::GetFileInformationByHandle(handle, &info);
        ::CloseHandle(handle);
        if (!told)
            return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace strview
