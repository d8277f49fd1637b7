// SPDX-License-Identifier: MIT
#include "cli/operand_files.h"

#include "core/path_text.h"

namespace strview::cli {

// Converts the word to one path and does no wildcard matching itself.
std::vector<std::filesystem::path> operandFiles(std::string_view word)
{
    return {pathFromUtf8(word)};
}

}  // namespace strview::cli
