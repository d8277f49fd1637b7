#pragma once
// The conversions that a folder of game pictures spends its time in, streamed
// through the files in bands of rows that stay in the cache: memory stays
// small whatever the file's size, and no whole picture is ever made. Each
// writes exactly the bytes that the window writes when it opens the input and
// saves it in the output's format, and fails with the message the window
// would show, as a FileFault naming the file at fault. The output is written
// beside its target and renamed over it only when complete.

#include "convert/bmp24_layout.h"

#include <filesystem>

namespace strview {

// Open Str, then Save as Bitmap.
void streamStrToBmp(const std::filesystem::path& input, const std::filesystem::path& output);

// Open WAD, then Save as Bitmap.
void streamWadToBmp(const std::filesystem::path& input, const std::filesystem::path& output);

// Open Bitmap, then Save as Str, for a file that probeStreamableBmp24 has
// found to be of the streamable layout.
void streamBmpToStr(const std::filesystem::path& input, const Bmp24Layout& layout,
                    const std::filesystem::path& output);

// The same, probing first; a BMP of another layout is read whole.
void convertBmpToStr(const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace strview
