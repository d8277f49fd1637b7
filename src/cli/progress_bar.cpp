// SPDX-License-Identifier: MIT
#include "cli/progress_bar.h"

#include "core/standard_streams.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace strview::cli {

namespace {

// Works out how wide a progress bar may be and builds its text; nothing is printed here.
// progressColumnsNow reads the terminal and the environment and passes them to progressColumns,
// which decides from its arguments alone. progressLine takes a width and falls back to the bare
// count when fewer than ten cells remain.
constexpr int kDefaultColumns = 80;
constexpr int kNarrowestBar = 10;

}  // namespace

std::optional<int> progressColumns(bool isTerminal, const char* term, int terminalColumns, const char* columnsVariable)
{
    if (!isTerminal || (term && std::strcmp(term, "dumb") == 0))
        return std::nullopt;
    if (terminalColumns > 0)
        return terminalColumns;
    if (columnsVariable) {
        const std::string_view text(columnsVariable);
        int n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be a positive number: "120" is taken, while "120x", "0" or an
        // overflowing value gives the default.
        if (error == std::errc() && end == text.data() + text.size() && n > 0)
            return n;
    }
    return kDefaultColumns;
}

std::optional<int> progressColumnsNow()
{
    const auto terminal = standardErrorTerminalColumns();
    return progressColumns(terminal.has_value(), std::getenv("TERM"), terminal.value_or(0), std::getenv("COLUMNS"));
}

std::string progressLine(std::size_t done, std::size_t total, int columns)
{
    const std::string count = std::to_string(done) + "/" + std::to_string(total);
    // "[", the bar, "] ", the count, and the last column left free.
    const long cells = static_cast<long>(columns) - 1 - 3 - static_cast<long>(count.size());
    if (cells < kNarrowestBar)
        return count;
    // At 80 columns, 12/100 leaves 70 cells, and 8.4 is cut to 8 filled. A total of 0 shows a full
    // bar instead of dividing by zero. `done` must not exceed `total`, or the padding goes
    // negative.
    const long filled =
        total == 0
            ? cells
            : static_cast<long>(static_cast<double>(cells) * static_cast<double>(done) / static_cast<double>(total));
    // Appended into one string made to size: one allocation a redraw.
    std::string line;
    line.reserve(static_cast<std::size_t>(cells) + 3 + count.size());
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(cells - filled), ' ');
    line += "] ";
    line += count;
    return line;
}

}  // namespace strview::cli
