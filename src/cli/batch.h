// SPDX-License-Identifier: MIT
#pragma once
// Runs one piece of work for each file of a batch on a few threads, reporting
// each failure on standard error as "FILE: message", one whole line at a
// time, and a progress bar while a long batch runs on a terminal.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace strview::cli {

struct BatchOptions {
    unsigned jobs = 1;
    bool progress = false;  // show a bar when standard error is a terminal that can
};

// What one item leaves for the user besides its files.
struct ItemOutput {
    std::optional<std::string> line;  // for standard output, in the items' order
    std::optional<std::string> note;  // for standard error, when the item is done
};

// Lines come out in the order of the items, whatever order they finish in;
// once standard output fails, that is told once and no further item starts.
// A failure is a thrown Error, told as one of the file it names, or else of
// the item.
// Returns whether every item succeeded and standard output took every line.
bool runBatch(const std::vector<std::filesystem::path>& items, const BatchOptions& options,
              const std::function<ItemOutput(std::size_t)>& work);

// "FILE: message" on standard error, whole.
void reportFailure(const std::string& line);

}  // namespace strview::cli
