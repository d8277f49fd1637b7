// SPDX-License-Identifier: MIT
#include "core/write_turn_system.h"

#include "core/long_path_windows.h"
#include "core/replacing_file_system.h"

#include <windows.h>

namespace strview::turn {

File::Handle tryTake(const std::filesystem::path& lock, const std::filesystem::path& file)
{
    // The lock is the handle itself: shared with no one, so while it is
    // open no other writer opens the lock file, and the system closes it
    // with its process however that ends. It goes when it is closed
    // (FILE_FLAG_DELETE_ON_CLOSE), so nothing is left behind, not even by a
    // killed writer.
    const std::wstring path = systemPath(lock);
    // A lock file on its way out (its holder closed it a moment ago) is
    // refused as access denied while it is still there: the turn is about
    // to be free. It may be gone by the time that is asked, so a refusal
    // counts as a folder that can't be written (which needs no lock file)
    // only when it comes again with no lock file there.
    constexpr int kTries = 3;
    DWORD error = ERROR_SUCCESS;
    for (int tried = 1;; ++tried) {
        const HANDLE handle = ::CreateFileW(
            path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return reinterpret_cast<File::Handle>(handle);
        error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return File::kNoHandle;
        if (error != ERROR_ACCESS_DENIED)
            break;
        if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return File::kNoHandle;
        if (tried == kTries)
            return kNoTurnNeeded;
    }
    if (error == ERROR_WRITE_PROTECT || error == ERROR_PATH_NOT_FOUND)
        return kNoTurnNeeded;
    replacing::raiseFolderError(file, static_cast<int>(error));
}

void giveBack(File::Handle handle, const std::filesystem::path&) noexcept
{
    if (handle == kNoTurnNeeded)
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace strview::turn
