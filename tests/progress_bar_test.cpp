// SPDX-License-Identifier: MIT
// When strconv's progress bar shows and how it fills the terminal: the
// decision is made from what the environment says, so it is checked here on
// each kind of environment rather than on a real terminal.
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

namespace strview::cli {
namespace {

TEST(ProgressBar, ShowsOnlyOnATerminalThatCanRedrawALine)
{
    struct Case {
        bool isTerminal;
        const char* term;
        int terminalColumns;
        const char* columns;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {false, "xterm", 120, "100", std::nullopt},
        {true, "dumb", 120, "100", std::nullopt},
        {true, "xterm", 120, "100", 120},  // the terminal's own width first
        {true, nullptr, 0, "50", 50},      // then COLUMNS
        {true, "xterm", 0, "wide", 80},    // then 80
        {true, "xterm", 0, "-5", 80},
        {true, "xterm", 0, nullptr, 80},
        {true, "dumb-ish", 30, nullptr, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressColumns(c.isTerminal, c.term, c.terminalColumns, c.columns), c.expected)
            << c.isTerminal << " " << (c.term ? c.term : "(no TERM)") << " " << c.terminalColumns;
}

TEST(ProgressBar, FillsTheWidthButTheLastColumn)
{
    for (int columns : {30, 80, 200}) {
        const std::string line = progressLine(5, 10, columns);
        EXPECT_EQ(line.size(), static_cast<std::size_t>(columns - 1)) << columns;
        EXPECT_TRUE(line.ends_with("] 5/10")) << line;
        const auto filled = std::count(line.begin(), line.end(), '#');
        const auto cells = static_cast<long>(line.size()) - 7;  // "[", "] 5/10"
        EXPECT_EQ(filled, cells / 2) << line;
    }
    EXPECT_EQ(progressLine(10, 10, 40), "[" + std::string(31, '#') + "] 10/10");
    EXPECT_EQ(progressLine(0, 10, 40), "[" + std::string(32, ' ') + "] 0/10");
    // Too narrow for a bar worth reading: the count alone.
    EXPECT_EQ(progressLine(3, 1000, 20), "[          ] 3/1000");
    EXPECT_EQ(progressLine(3, 1000, 19), "3/1000");
}

}  // namespace
}  // namespace strview::cli
