/*
 * Joins the row-by-row PNG reader and writer to the whole-picture transfers; saving leaves
 * `workers` at 1, so compression stays on the caller's thread.
 */
#include "formats/png/png_file.h"

#include "core/errors.h"
#include "formats/transfer.h"

namespace strview {

Picture readPngFile(const std::filesystem::path& path)
{
    const auto reader = openPngReader(path);
    return readWholePicture(*reader);
}

void writePngFile(const std::filesystem::path& path, const Picture& picture)
{
    const auto writer = createPngWriter(path, picture.width(), picture.height());
    writeWholePicture(picture, *writer);
}

}  // namespace strview
