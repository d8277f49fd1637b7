#pragma once
// PNG files, read and written through the PNG module (strconv-png.so), which
// is loaded the first time a PNG file is met. A picture opens as the 24-bit
// form and is saved as a 24-bit PNG, converted as Save as Bitmap converts it.

#include "core/bitmap.h"

#include <filesystem>

namespace strview::cli {

// Failures: the file operations' own, "PNG image is not valid", "Out of
// system resources", and "PNG support is not installed" when the module is
// missing.
TBitmap readPngFile(const std::filesystem::path& path);

// The old file, if any, is replaced only once every byte is written. An
// empty picture is refused and no file is touched.
void writePngFile(const std::filesystem::path& path, const TBitmap& picture);

// Loads the module and has Qt set up its image plugins on the calling thread.
// Qt ties them to the thread that first uses them and tears them down at
// exit: made on a batch's worker thread, which ends first, they are torn
// down through freed memory. The main thread calls this before a batch that
// meets PNG files on more than one thread; a missing module is told later,
// by each PNG file.
void preparePngOnThisThread() noexcept;

}  // namespace strview::cli
