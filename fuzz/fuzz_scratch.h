// SPDX-License-Identifier: MIT
#pragma once
// The folder where a fuzz target writes its scratch files: one per process,
// under TMPDIR (fuzz/run-all points that at a tmpfs and removes it after).

#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path makeScratchFolder(const char* target)
{
    auto folder = std::filesystem::temp_directory_path() /
                  ("strview-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}
