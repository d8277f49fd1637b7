// strconv's start on Windows: the command line arrives as wide text and
// goes on as UTF-8 (the parser expands wildcards, operand_files_windows.cpp);
// messages reach the console as
// UTF-8; a console made for strconv alone (a file dropped on strconv.exe)
// waits for a key before it closes, so the person can read what happened.

#include "cli/run.h"
#include "core/interrupt_cleanup.h"
#include "core/utf8_windows.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage()
{
    if (consoleCodePageBefore != 0)
        ::SetConsoleOutputCP(consoleCodePageBefore);
}

// Only strconv's own console: no other program (cmd.exe, PowerShell) is
// attached to it, so it closes when strconv ends.
bool consoleIsOurs()
{
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

void waitForKey()
{
    const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    std::fputs("\nPress any key to close this window.", stderr);
    std::fflush(stderr);
    ::FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!::ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    }
    ::CloseHandle(input);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // UTF-8 on the console, as everything inside is; put back on the way out,
    // for the programs the console runs next.
    if (const UINT before = ::GetConsoleOutputCP(); before != 0 && before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        consoleCodePageBefore = before;
        std::atexit(restoreConsoleCodePage);
    }
    const bool startedByDrop = consoleIsOurs();

    std::vector<std::string> arguments{strview::toUtf8(argv[0])};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(strview::toUtf8(argv[i]));
    std::vector<char*> pointers;
    for (auto& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // Before any job's thread starts.
    strview::removeTemporaryFilesOnInterrupt();
    const int status = strview::cli::run(static_cast<int>(arguments.size()), pointers.data());
    if (startedByDrop)
        waitForKey();
    return status;
}
