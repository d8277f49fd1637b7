// SPDX-License-Identifier: MIT
// strview.exe is a windowed program: Windows starts it without a console, so
// what it prints (--help, --version, a command line it can't take) would go
// nowhere. Started from a console (cmd.exe, PowerShell), it prints there,
// before main() runs; output sent to a file or a pipe stays where it was sent.
// Windows only.
#include <cstdio>
#include <windows.h>

namespace {

bool sentSomewhere(DWORD stream)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

struct ParentConsole {
    ParentConsole()
    {
        const bool out = sentSomewhere(STD_OUTPUT_HANDLE);
        const bool err = sentSomewhere(STD_ERROR_HANDLE);
        if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
            return;
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
};

// Before main(), so the first words already have somewhere to go.
const ParentConsole parentConsole;

}  // namespace
