#include "core/replacing_file_system.h"

#include "core/errors.h"

#include <windows.h>

namespace strview::replacing {

const int kNameTaken = ERROR_FILE_EXISTS;
const int kTooManyLinks = ERROR_CANT_RESOLVE_FILENAME;

namespace {

// Whether another program holds the file so that it can't be replaced: it
// opened it without letting others remove or rename it.
bool heldByAnother(const std::filesystem::path& target)
{
    const HANDLE handle = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

void checkTarget(const std::filesystem::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            raiseSystemError(target);
        return;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
        throw ioError(io_code::accessDenied, target);
    if (heldByAnother(target))
        throw ioError(io_code::inUse, target, ERROR_SHARING_VIOLATION);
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
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        return reinterpret_cast<File::Handle>(handle);
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return File::kNoHandle;
    raiseFolderError(target, static_cast<int>(error));
}

void keepAttributes(File::Handle, const std::filesystem::path&)
{
    // Nothing to carry across: Windows has no owner, mode or extended
    // attributes of the POSIX kind, and the new file takes the permissions
    // its folder passes on, as the file it replaces had them unless someone
    // set that one file's own.
}

void removeLeftovers(const std::filesystem::path&, const std::string&, std::size_t) noexcept
{
    // Not here yet: the interrupt handler covers Ctrl+C and a closed console.
}

void remove(const std::filesystem::path& path) noexcept
{
    ::DeleteFileW(path.c_str());
}

void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    // Write-through: the call returns once the rename is on the disk.
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD error = ::GetLastError();
    // Another program opened the target since it was checked.
    if (error == ERROR_ACCESS_DENIED && heldByAnother(target))
        throw ioError(io_code::inUse, target, ERROR_SHARING_VIOLATION);
    ::SetLastError(error);
    raiseSystemError(target);
}

void keepRename(const std::filesystem::path&) noexcept
{
    // MOVEFILE_WRITE_THROUGH has done it.
}

}  // namespace strview::replacing
