// SPDX-License-Identifier: MIT
#pragma once
// The progress bar of a long batch: whether it is shown, and how it fills the
// terminal's width.

#include <cstddef>
#include <optional>
#include <string>

namespace strview::cli {

// The columns the bar may take, or nothing when it is off: standard error is
// not a terminal, or the terminal is TERM=dumb (it can't go back to the start
// of a line). `terminalColumns` is the terminal's own width (0 when unknown);
// then COLUMNS, then 80.
std::optional<int> progressColumns(bool isTerminal, const char* term, int terminalColumns, const char* columnsVariable);

// The same, for this process's standard error and environment.
std::optional<int> progressColumnsNow();

// "[#####     ] 12/100", one column short of `columns` so that the cursor
// never reaches the last one, where some terminals wrap; only the count when
// the bar would be too narrow to read.
std::string progressLine(std::size_t done, std::size_t total, int columns);

}  // namespace strview::cli
