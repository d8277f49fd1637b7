// SPDX-License-Identifier: MIT
#pragma once
// What a save asks or checks before anything is written. A name that carries
// another picture format's extension than the command writes (picture.bmp
// for Save as Str) is asked about once, in place of the dialog's own
// question about replacing a file. Save in WAD first checks that the picture
// fits the chosen WAD file's block, refusing at once with both sizes, and
// only then asks what it does: it writes over the pixel block alone.

#include "core/picture.h"
#include "viewer/commands.h"

#include <filesystem>
#include <optional>
#include <string>

namespace strview {

// The question before Save as Bitmap or Save as Str writes into `file`, when
// its name says another picture format; `exists`: a file of that name is
// there, which the save would replace. Nothing when the name is the
// command's own kind's, or no picture format's at all.
std::optional<std::string> otherExtensionQuestion(const Command& command, const std::filesystem::path& file,
                                                  bool exists);

// Throws, as the writer would (Fault::wadMismatch naming both sizes, or no
// picture to save), when `picture` can't go into `wad`'s block; reads the
// WAD file's table only.
void checkFitsWadBlock(const std::filesystem::path& wad, const Picture& picture);

// Save in WAD's question, once the picture fits.
std::string saveInWadQuestion(const std::filesystem::path& wad);

}  // namespace strview
