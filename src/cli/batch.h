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
    bool progress = false;  // show a bar when standard error is a terminal
};

// The work for item i returns the line to print on standard output, if any;
// lines come out in the order of the items, whatever order they finish in.
// A failure is a thrown Error, told as one of the file it names, or else
// of the item.
// Returns whether every item succeeded.
bool runBatch(const std::vector<std::filesystem::path>& items, const BatchOptions& options,
              const std::function<std::optional<std::string>(std::size_t)>& work);

// "FILE: message" on standard error, whole.
void reportFailure(const std::filesystem::path& file, const std::string& message);

}  // namespace strview::cli
