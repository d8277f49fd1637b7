/*
 * Measures the input only far enough to tell whether it holds one full row, and leaves the pixels
 * to the conversion.
 */
#include "cli/empty_input.h"

#include "convert/file_fault.h"
#include "formats/str/str_file.h"
#include "formats/wad/wad_file.h"

#include <memory>

namespace strview::cli {

void refuseEmptyInput(const std::filesystem::path& input, FileKind inputKind, FileKind outputKind)
{
    if (outputKind != FileKind::bmp && outputKind != FileKind::png)
        return;
    if (inputKind != FileKind::str && inputKind != FileKind::wad)
        return;
    const bool empty = onFile(input, [&] {
        File file = File::openExisting(input, File::Access::ReadOnly);
        if (inputKind == FileKind::str)
            return file.size() < kStrRowBytes;
        // The reader takes over the open file and lives until this statement ends, so the block it
        // returns is still valid for rows().
        return openWadReader(std::make_unique<FileSource>(std::move(file)))->block().rows() == 0;
    });
    if (empty)
        throw FileFault(input, "There is no picture to save");
}

}  // namespace strview::cli
