#pragma once
// A conversion touches two files, and a user with a folder of them must be
// told which one failed: a read error belongs to the input, "Disk full" to
// the output. FileFault carries the file beside the message the window would
// show for the same failure.

#include "core/errors.h"

#include <filesystem>
#include <new>
#include <string>
#include <utility>

namespace strview {

class FileFault : public Error {
public:
    FileFault(std::filesystem::path path, const std::string& message) : Error(message), path_(std::move(path)) {}
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// Runs an action on one file; its failure is told as a failure of that file.
// A fault already pinned on a file keeps its file.
template <typename Action>
decltype(auto) onFile(const std::filesystem::path& path, Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (const FileFault&) {
        throw;
    } catch (const Error& e) {
        throw FileFault(path, e.what());
    } catch (const std::bad_alloc&) {
        throw FileFault(path, kOutOfMemory);
    }
}

}  // namespace strview
