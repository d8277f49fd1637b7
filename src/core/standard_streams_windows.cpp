// SPDX-License-Identifier: MIT
#include "core/standard_streams.h"

#include "core/errors.h"
#include "core/file.h"

#include <windows.h>

namespace strview {

namespace {

[[noreturn]] void raiseStreamError(DWORD error)
{
    const std::filesystem::path name("-");
    throw ioError(ioCodeFor(static_cast<int>(error), name), name, static_cast<int>(error));
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// One call moves at most this much, well within a DWORD.
constexpr std::size_t kLargestCall = 1u << 30;

}  // namespace

// The handles themselves, not the C library's streams: those would turn
// line ends into CR LF and stop at a Ctrl+Z.
std::size_t readStandardInputSome(void* destination, std::size_t n)
{
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(n < kLargestCall ? n : kLargestCall);
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), destination, wanted, &got, nullptr))
        return got;
    const DWORD error = ::GetLastError();
    // The writing end of a pipe closed: that is the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    raiseStreamError(error);
}

void writeStandardOutputAll(const void* source, std::size_t n)
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const auto* bytes = static_cast<const unsigned char*>(source);
    for (std::size_t sent = 0; sent < n;) {
        const std::size_t left = n - sent;
        DWORD moved = 0;
        if (!::WriteFile(out, bytes + sent, static_cast<DWORD>(left < kLargestCall ? left : kLargestCall), &moved,
                         nullptr))
            raiseStreamError(::GetLastError());
        if (moved == 0)
            raiseStreamError(ERROR_DISK_FULL);
        sent += moved;
    }
}

bool standardOutputIsTerminal()
{
    return isConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
}

bool standardInputIsTerminal()
{
    return isConsole(::GetStdHandle(STD_INPUT_HANDLE));
}

// The bar is drawn with a carriage return and "erase to the end of the
// line": a console takes the latter once asked to read such sequences.
std::optional<int> standardErrorTerminalColumns()
{
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!isConsole(err) || !::GetConsoleMode(err, &mode))
        return std::nullopt;
    if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
        !::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return std::nullopt;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(err, &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace strview
