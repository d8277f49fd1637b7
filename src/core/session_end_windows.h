// SPDX-License-Identifier: MIT
#pragma once
// Removing the temporary files being written when the user logs off or
// Windows shuts down, in a program with windows. Windows tells a program that
// has loaded user32 (every program with a window) through its windows, not
// through the console's handler (core/interrupt_cleanup.h): a hidden window
// on a thread of its own hears it, even while the program's own thread is
// busy writing, and the program then ends as on Ctrl+C, without them.
// Windows only; a program without windows (strconv) keeps to the console's
// handler, and links no user32 for this.

namespace strview {

// Call once, after removeTemporaryFilesOnInterrupt().
void removeTemporaryFilesWhenSessionEnds();

namespace detail {
// Waits out every InterruptGuard, removes every listed temporary file and
// ends the process (core/interrupt_cleanup_windows.cpp).
[[noreturn]] void endWithoutTemporaryFiles();
}  // namespace detail

}  // namespace strview
