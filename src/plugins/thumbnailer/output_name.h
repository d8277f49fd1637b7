// SPDX-License-Identifier: MIT
#pragma once
// The thumbnailer writes only the thumbnail it was asked for: never over the
// file it reads, nor over a game file. A file manager names a fresh file in
// its cache, but the command line is open to anyone, and the PNG writer
// replaces whatever the name leads to.

#include <filesystem>

namespace strview::thumbnail {

// Refuses (core/errors.h) an output that is the input itself, by the same
// name, a link or a hard link; and one named as an STR or WAD file, or that
// is a link to one.
void requireSafeOutput(const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace strview::thumbnail
