// SPDX-License-Identifier: MIT
#pragma once
// Another program holding a file: virus scanners, indexers and previewers
// open a file for a moment just as it was written, without letting others
// write, rename or remove it. A call they refuse is tried again for about a
// second and a half before it fails as "in use by another program".
// Windows only.

#include <cstddef>
#include <string>
#include <windows.h>

namespace strview {

// Whether another program holds the file so that it can't be replaced or
// removed: it opened it without sharing it for removal.
bool heldByAnother(const std::wstring& path);

enum class HeldOutcome { done, failed, held };

// One wait before the next try, by the number of tries made; 0 when no more.
DWORD waitAfterTry(std::size_t tries);

// Calls `attempt` until it succeeds, or fails for another reason than a
// program holding `path` (the system's last error then says why), or it
// was held at every try.
template <typename Attempt>
HeldOutcome whileHeld(const std::wstring& path, Attempt attempt)
{
    for (std::size_t tries = 1;; ++tries) {
        if (attempt())
            return HeldOutcome::done;
        const DWORD error = ::GetLastError();
        const bool held =
            error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
            ((error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED) && heldByAnother(path));
        if (!held) {
            ::SetLastError(error);
            return HeldOutcome::failed;
        }
        const DWORD wait = waitAfterTry(tries);
        if (wait == 0) {
            ::SetLastError(error);
            return HeldOutcome::held;
        }
        ::Sleep(wait);
    }
}

}  // namespace strview
