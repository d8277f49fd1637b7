// SPDX-License-Identifier: MIT
#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace strview::cli {

namespace {

// Set by the first failure and never cleared, so later calls return false without writing or
// repeating the message.
bool failed = false;

// The system's words for it: "No space left on device", "Broken pipe"...
bool fail(int error)
{
    if (!failed) {
        failed = true;
        // With no error number, strerror would describe success.
        if (error == 0)
            error = EIO;
        const std::string text = std::string("strconv: standard output: ") + std::strerror(error) + "\n";
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
    return false;
}

}  // namespace

bool writeStandardOutput(std::string_view text)
{
    if (failed)
        return false;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return fail(errno);
    return true;
}

bool closeStandardOutput()
{
    if (failed)
        return false;
    // An error flagged by ferror alone sets no errno: zero here becomes EIO in fail, not some
    // stale number.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Saved because fclose may overwrite errno.
    const int flushError = errno;
    // fclose is tested first, so it runs even after a failed flush.
    if (std::fclose(stdout) != 0 || !flushed)
        return fail(flushed ? errno : flushError);
    return true;
}

}  // namespace strview::cli
