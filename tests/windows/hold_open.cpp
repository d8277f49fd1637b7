// SPDX-License-Identifier: MIT
// A stand-in for another Windows program that holds a file open and shares
// it with no one (as some editors do, and virus scanners for a moment):
// strconv's tests under wine run it beside strconv.exe. It says "held" on
// standard output once the file is open, then waits to be ended, or with a
// number of milliseconds after the name, lets go of the file after that long.
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
    ::Sleep(argc == 3 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : INFINITE);
    ::CloseHandle(file);
    return 0;
}
