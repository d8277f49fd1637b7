// SPDX-License-Identifier: MIT
#include "core/held_file_windows.h"

#include <iterator>

namespace strview {

bool heldByAnother(const std::wstring& path)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

DWORD waitAfterTry(std::size_t tries)
{
    // 1.5 s in all: short first, as most holders let go within a moment.
    constexpr DWORD kWaitsMs[] = {20, 40, 80, 160, 300, 400, 500};
    return tries <= std::size(kWaitsMs) ? kWaitsMs[tries - 1] : 0;
}

}  // namespace strview
