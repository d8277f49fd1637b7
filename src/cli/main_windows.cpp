// SPDX-License-Identifier: MIT
// strconv's start on Windows: the command line arrives as wide text and
// goes on as UTF-8 (the parser expands wildcards, operand_files_windows.cpp);
// messages reach the console as UTF-8.
//
// Files dropped on strconv.exe (or sent to it with "Open with") come as their
// whole names alone, in a console made for strconv alone. Each is converted
// beside itself, and the console says what was written and waits for a key
// before it closes. A person who dropped a file can't add -f or name another
// output: where the output exists already, the picture goes beside it under
// the next free name ("a (2).bmp"), as Explorer names a copy, and the file
// that was there is left as it was.

#include "cli/command_line.h"
#include "cli/run.h"
#include "core/command_line_word_windows.h"
#include "core/interrupt_cleanup.h"
#include "core/path_text.h"
#include "core/utf8_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// Explorer hands over whole names of files that exist, nothing else.
bool allDroppedFiles(int argc, wchar_t** argv)
{
    if (argc < 2)
        return false;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        const DWORD attributes = ::GetFileAttributesW(argv[i]);
        if (!path.is_absolute() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return true;
}

int runWith(std::vector<std::string> arguments)
{
    std::vector<char*> pointers;
    for (auto& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return strview::cli::run(static_cast<int>(arguments.size()), pointers.data());
}

// Where a dropped file's picture goes: strconv's own choice for one file
// alone, or, where that exists, the first of "NAME (2).EXT", "NAME (3).EXT"...
// that doesn't.
struct DroppedOutput {
    std::filesystem::path path;
    std::filesystem::path taken;  // strconv's own choice, when it exists
};

// Nothing, and the reason told, for a file strconv doesn't take.
std::optional<DroppedOutput> droppedOutput(const std::string& program, const std::string& file)
{
    strview::cli::Request request;
    try {
        std::vector<std::string> words{program, file};
        std::vector<char*> pointers{words[0].data(), words[1].data(), nullptr};
        request = strview::cli::parseCommandLine(2, pointers.data());
    } catch (const strview::cli::UsageError&) {
        // As IN OUT, the parser says what is wrong with the file itself.
        try {
            std::vector<std::string> words{program, file, file};
            std::vector<char*> pointers{words[0].data(), words[1].data(), words[2].data(), nullptr};
            strview::cli::parseCommandLine(3, pointers.data());
        } catch (const strview::cli::UsageError& e) {
            std::fprintf(stderr, "strconv: %s\n", e.what());
        }
        return std::nullopt;
    }
    const std::filesystem::path wanted = request.files.at(1);
    std::error_code ec;
    if (!std::filesystem::exists(wanted, ec) && !ec)
        return DroppedOutput{wanted, {}};
    for (int n = 2; n < 1000; ++n) {
        std::filesystem::path candidate = wanted.parent_path() / wanted.stem();
        candidate += L" (" + std::to_wstring(n) + L")";
        candidate += wanted.extension();
        if (!std::filesystem::exists(candidate, ec) && !ec)
            return DroppedOutput{candidate, wanted};
    }
    std::fprintf(stderr, "strconv: %s and the names beside it up to \"(999)\" are taken\n",
                 strview::utf8Name(wanted).c_str());
    return std::nullopt;
}

// strconv IN OUT, as a program of its own in this console: strconv's run
// is one a process (it closes standard output at its end).
int convertInChild(const std::filesystem::path& input, const std::filesystem::path& output)
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0)
            return strview::cli::kExitFailure;
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    using strview::commandLineWord;
    std::wstring line =
        commandLineWord(self) + L" " + commandLineWord(input.native()) + L" " + commandLineWord(output.native());
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
        std::fprintf(stderr, "strconv: %s: can't start strconv again (error %lu)\n", strview::utf8Name(input).c_str(),
                     ::GetLastError());
        return strview::cli::kExitFailure;
    }
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = strview::cli::kExitFailure;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    return static_cast<int>(status);
}

// Each dropped file alone; the worst status of them all.
int convertDropped(const std::vector<std::string>& arguments)
{
    int status = strview::cli::kExitSuccess;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto output = droppedOutput(arguments[0], arguments[i]);
        const int one =
            output ? convertInChild(strview::pathFromUtf8(arguments[i]), output->path) : strview::cli::kExitUsage;
        if (one == strview::cli::kExitSuccess) {
            std::fprintf(stderr, "Wrote %s\n", strview::utf8Name(output->path).c_str());
            if (!output->taken.empty())
                std::fprintf(stderr, "  (%s was there already and is left as it was)\n",
                             strview::utf8Name(output->taken.filename()).c_str());
        }
        status = std::max(status, one);
    }
    return status;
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

    // Before any job's thread starts.
    strview::removeTemporaryFilesOnInterrupt();
    const int status = startedByDrop && allDroppedFiles(argc, argv) ? convertDropped(arguments) : runWith(arguments);
    if (startedByDrop)
        waitForKey();
    return status;
}
