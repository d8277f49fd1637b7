// SPDX-License-Identifier: MIT
#include "core/replacing_file_system.h"

#include "core/errors.h"
#include "core/held_file_windows.h"
#include "core/long_path_windows.h"
#include "core/utf8_windows.h"

#include <cstdint>

#include <windows.h>

namespace strview::replacing {

const int kNameTaken = ERROR_FILE_EXISTS;
const int kTooManyLinks = ERROR_CANT_RESOLVE_FILENAME;

namespace {

[[noreturn]] void raiseInUse(const std::filesystem::path& target)
{
    throw ioError(io_code::inUse, target, ERROR_SHARING_VIOLATION);
}

}  // namespace

void requireFollowable(const std::filesystem::path&, const std::filesystem::path&)
{
    // No folder here is shared the way a sticky one is: making a link takes
    // a privilege, and a folder's access list, not a sticky bit, says who
    // may replace what in it.
}

void checkTarget(const std::filesystem::path& target)
{
    const std::wstring path = systemPath(target);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            ::SetLastError(error);
            raiseSystemError(target);
        }
        return;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
        throw ioError(io_code::accessDenied, target);
    const HeldOutcome free = whileHeld(path, [&] {
        if (!heldByAnother(path))
            return true;
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    });
    if (free == HeldOutcome::held)
        raiseInUse(target);
}

std::size_t longestName(const std::filesystem::path&)
{
    // 255 UTF-16 units: as many bytes of UTF-8 always fit.
    return 255;
}

File::Handle createNew(const std::filesystem::path& path, const std::filesystem::path& target)
{
    // Shared for removal, so that the interrupt handler can remove it while
    // it is open.
    const HANDLE handle =
        ::CreateFileW(systemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        return reinterpret_cast<File::Handle>(handle);
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return File::kNoHandle;
    raiseFolderError(target, static_cast<int>(error));
}

File::Handle createUnnamed(const std::filesystem::path&) noexcept
{
    // Windows' files all have names: every temporary file is a named one.
    return File::kNoHandle;
}

bool giveName(File::Handle, const std::filesystem::path&, const std::filesystem::path& target)
{
    // Never asked: createUnnamed() makes no file here.
    raiseFolderError(target, ERROR_NOT_SUPPORTED);
}

void keepAttributes(File::Handle handle, const std::filesystem::path& target)
{
    // renameOver() replaces with ReplaceFileW, which gives the new file the
    // old one's access list, creation time and alternate streams, as an
    // editor saving in place keeps them. The attributes a person sets
    // (hidden, system, not indexed) are given here as well: not every
    // ReplaceFileW carries them (wine's does not).
    const DWORD old = ::GetFileAttributesW(systemPath(target).c_str());
    if (old == INVALID_FILE_ATTRIBUTES)
        return;
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if ((old & kKept) == 0)
        return;
    FILE_BASIC_INFO info{};  // times of zero are left as they are
    info.FileAttributes = old & kKept;
    ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), FileBasicInfo, &info, sizeof info);
}

void removeLeftovers(const std::filesystem::path& folder, const std::string& marker, std::size_t randomChars) noexcept
{
    // As on Linux: a file of the temporary files' name, some seconds old,
    // that no living writer holds. A writer holds its own open from its
    // creation until just before the rename (createNew()), and an open
    // handle makes the exclusive open below fail, as a lock does on Linux;
    // the age passes by the moment between. Windows has no owner check: the
    // folder's access list says whose files this user may remove.
    constexpr std::uint64_t kSettled = 10ull * 10'000'000;  // in the file times' 100 ns
    try {
        const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileExW(systemPath(where / "*").c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE)
            return;
        struct Closing {
            HANDLE search;
            ~Closing() { ::FindClose(search); }
        } closing{search};
        FILETIME nowTime{};
        ::GetSystemTimeAsFileTime(&nowTime);
        const auto ticks = [](const FILETIME& t) {
            return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        const std::uint64_t now = ticks(nowTime);
        const std::size_t tail = marker.size() + randomChars;
        do {
            if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
                continue;
            const std::string name = toUtf8(found.cFileName);
            if (name.size() <= tail || name[0] != '.' || name.compare(name.size() - tail, marker.size(), marker) != 0)
                continue;
            const std::uint64_t written = ticks(found.ftLastWriteTime);
            if (written > now || now - written < kSettled)
                continue;
            // Shared with no one: refused while a writer has it open. It goes
            // as this handle closes.
            const HANDLE file =
                ::CreateFileW(systemPath(where / found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                ::CloseHandle(file);
        } while (::FindNextFileW(search, &found));
    } catch (...) {
        // No memory for a name: the next run sweeps.
    }
}

void remove(const std::filesystem::path& path) noexcept
{
    try {
        ::DeleteFileW(systemPath(path).c_str());
    } catch (...) {
        // No memory for the long form: the short one, which may do.
        ::DeleteFileW(path.c_str());
    }
}

void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    const std::wstring from = systemPath(temporary);
    const std::wstring to = systemPath(target);
    const HeldOutcome outcome = whileHeld(to, [&] {
        if (::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return true;
        // No file to replace (a new output, or one removed since it was
        // checked): a plain rename, on the disk when the call returns.
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (outcome == HeldOutcome::held)
        raiseInUse(target);
    if (outcome == HeldOutcome::failed)
        raiseSystemError(target);
}

void keepRename(const std::filesystem::path& target) noexcept
{
    // ReplaceFileW has no write-through of its own: flushing the replaced
    // file commits the file system's log, the rename with it.
    try {
        const HANDLE handle = ::CreateFileW(systemPath(target).c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::FlushFileBuffers(handle);
            ::CloseHandle(handle);
        }
    } catch (...) {
    }
}

}  // namespace strview::replacing
