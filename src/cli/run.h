// SPDX-License-Identifier: MIT
#pragma once
// strconv from its command line to its exit status: 0 when all went well, 1
// when any file failed (the others are still done), 2 for a usage error.

namespace strview::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int run(int argc, char** argv);

}  // namespace strview::cli
