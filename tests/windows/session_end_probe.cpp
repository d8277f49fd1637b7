// SPDX-License-Identifier: MIT
// A program with windows in the middle of replacing a file, for the test of
// the end of a Windows session (session_end_test.sh): it lists its temporary
// file as strview.exe does, writes part of the new file, says "writing" on
// standard output and waits, as a long save would, until Windows ends it.
#include "core/interrupt_cleanup.h"
#include "core/replacing_file.h"
#include "core/session_end_windows.h"

#include <cstdint>
#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    strview::removeTemporaryFilesOnInterrupt();
    strview::removeTemporaryFilesWhenSessionEnds();
    strview::ReplacingFile out{std::filesystem::path(argv[1])};
    const std::uint8_t half[] = {'h', 'a', 'l', 'f'};
    out.writeAt(0, half, sizeof half);
    std::printf("writing\n");
    std::fflush(stdout);
    ::Sleep(INFINITE);
    return 0;
}
