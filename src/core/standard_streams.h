// SPDX-License-Identifier: MIT
#pragma once
// Standard input, output and error as the system has them: pictures pass
// through standard input and output as bytes, never translated (no line ends
// changed on Windows), and the terminal is asked about on each system its
// own way (standard_streams_posix.cpp, standard_streams_windows.cpp).

#include <cstddef>
#include <optional>

namespace strview {

// Reads up to n bytes of standard input; 0 at its end. A failure is the I/O
// failure of "-".
std::size_t readStandardInputSome(void* destination, std::size_t n);

// Writes all n bytes to standard output, or raises the I/O failure of "-".
void writeStandardOutputAll(const void* source, std::size_t n);

// Whether standard output goes to a terminal (a console window on Windows),
// where a picture's bytes would be no use.
bool standardOutputIsTerminal();

// Whether standard input comes from a terminal (a console window on
// Windows), where no picture would arrive but what is typed.
bool standardInputIsTerminal();

// Standard error's terminal, for the progress bar: nullopt when it is no
// terminal (a file, a pipe, or a console that can't draw the bar), else its
// width in columns, 0 when the system doesn't say.
std::optional<int> standardErrorTerminalColumns();

}  // namespace strview
