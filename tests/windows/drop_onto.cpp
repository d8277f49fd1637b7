// SPDX-License-Identifier: MIT
// A stand-in for Explorer dropping files on a program: it starts the
// program with the files' whole names, in a console of the program's own
// (as Explorer does; its standard output goes where this one's goes, its
// standard error through this one), and once the program asks for a key,
// presses one in that console until the program has ended, as the person
// reading its last words would. Exits with the program's status.
#include "core/command_line_word_windows.h"

#include <string>
#include <windows.h>

namespace {

void pressAKey(DWORD process)
{
    ::FreeConsole();
    if (!::AttachConsole(process))
        return;
    const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (input != INVALID_HANDLE_VALUE) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        key.Event.KeyEvent.uChar.UnicodeChar = L' ';
        DWORD written = 0;
        ::WriteConsoleInputW(input, &key, 1, &written);
        ::CloseHandle(input);
    }
    ::FreeConsole();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 125;
    std::wstring line = strview::commandLineWord(argv[1]);
    for (int i = 2; i < argc; ++i)
        line += L" " + strview::commandLineWord(argv[i]);
    // Attached to the program's console before it asks, this program would
    // be a second one there, and the program would not know it was dropped on.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE errorsRead = nullptr, errorsWrite = nullptr;
    if (!::CreatePipe(&errorsRead, &errorsWrite, &inherited, 0))
        return 126;
    ::SetHandleInformation(errorsRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = errorsWrite;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr, &start,
                          &process))
        return 126;
    ::CloseHandle(errorsWrite);
    std::string errors;
    char chunk[4096];
    DWORD n = 0;
    while (errors.find("Press any key") == std::string::npos &&
           ::ReadFile(errorsRead, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        errors.append(chunk, n);
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), chunk, n, &written, nullptr);
    }
    // The key may come before the program empties its console's input: again
    // until it has ended.
    while (::WaitForSingleObject(process.hProcess, 300) == WAIT_TIMEOUT)
        pressAKey(process.dwProcessId);
    while (::ReadFile(errorsRead, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), chunk, n, &written, nullptr);
    }
    DWORD status = 127;
    ::GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
