// SPDX-License-Identifier: MIT
#include "core/standard_streams.h"

#include "core/errors.h"
#include "core/file.h"
#include "core/interrupted_call.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace strview {

namespace {

[[noreturn]] void raiseStreamError(int error)
{
    // The code arrives as an argument, read from errno before this path is built, so nothing done
    // here can change what is reported.
    const std::filesystem::path name("-");
    throw ioError(ioCodeFor(error, name), name, error);
}

}  // namespace

std::size_t readStandardInputSome(void* destination, std::size_t n)
{
    // One read, not a loop: a pipe or terminal may give fewer than n bytes, so a short count is
    // not the end.
    const ssize_t got = retryInterrupted([&] { return ::read(STDIN_FILENO, destination, n); });
    if (got < 0)
        raiseStreamError(errno);
    return static_cast<std::size_t>(got);
}

void writeStandardOutputAll(const void* source, std::size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(source);
    for (std::size_t sent = 0; sent < n;) {
        const ssize_t m = retryInterrupted([&] { return ::write(STDOUT_FILENO, bytes + sent, n - sent); });
        // A write of 0 sets no errno and could repeat forever, so it is raised as a full disk.
        if (m <= 0)
            raiseStreamError(m < 0 ? errno : ENOSPC);
        // A short write goes on where it stopped: 4 of 10 bytes taken leaves 6, from bytes + 4.
        sent += static_cast<std::size_t>(m);
    }
}

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<int> standardErrorTerminalColumns()
{
    if (::isatty(STDERR_FILENO) != 1)
        return std::nullopt;
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace strview
