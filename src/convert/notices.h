// SPDX-License-Identifier: MIT
#pragma once
// What strconv tells the user besides failures, its texts made here and
// nowhere else: its refusals in words of its own (inputs whose bytes say
// another format than their name, outputs that are there already). Its
// warnings of what a conversion changed without failing are the formats'
// (formats/warnings.h), which the GIMP plug-in tells too.

#include "core/errors.h"
#include "formats/file_kind.h"
#include "formats/warnings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace strview {

// An input whose bytes say it is a file of `found` though its name says
// `named`: "looks like a BMP file; give --from str to convert it as an STR".
Error looksLikeAnother(const std::filesystem::path& file, FileKind found, FileKind named);

// --into-wad with a target that is no WAD file (a file of another kind, or
// nothing: one whose table does not walk), or with the two arguments the
// wrong way round (the picture is the WAD file).
Error notAWad(const std::filesystem::path& target, std::optional<FileKind> instead);
Error argumentsSwapped(const std::filesystem::path& target, const std::filesystem::path& picture);

// Two pictures for one page.
Error pageTwice(const std::filesystem::path& picture, int page, const std::filesystem::path& first);
// A picture whose name carries no page number, given to --pages by name.
Error noPageInName(const std::filesystem::path& picture);
// A picture far larger than its file (core/pixel_budget.h), with the option
// that converts it all the same.
Error overBudget(const Error& refusal);

// An output that is there already, which -f would replace.
Error outputExists(const std::filesystem::path& output);

// Two inputs of a batch with one output name: the later one, of `kind`, is
// refused, naming the first, of `firstKind`.
Error sameOutput(const std::filesystem::path& input, FileKind kind, const std::filesystem::path& first,
                 FileKind firstKind, const std::filesystem::path& output);

}  // namespace strview
