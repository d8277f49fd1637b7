#include "cli/describe_file.h"

#include "convert/conversion.h"
#include "core/path_text.h"
#include "formats/transfer.h"

namespace strview::cli {

namespace {

// The pixel form's name; a colour table's forms keep the one word that
// scripts reading the tab-separated fields have always had ("8-bit-indexed").
std::string formField(const PixelForm& form)
{
    if (form.isIndexed())
        return std::to_string(form.bitsPerPixel) + "-bit-indexed";
    return pixelFormName(form);
}

}  // namespace

std::string describeFile(const std::filesystem::path& path, FileKind kind)
{
    // Only the header is told: a picture far larger than its file is
    // described, never made.
    const auto reader = openInput({path, kind}, nullptr, /*anySize=*/true);
    const PictureInfo& info = reader->info();
    std::string line = utf8Name(path) + '\t' + std::string(extensionOf(kind)) + '\t' + std::to_string(info.width) +
                       '\t' + std::to_string(info.height) + '\t' + formField(info.form);
    // Where the block lies, from the reader's own walk of the header (WAD).
    if (const auto& block = info.block)
        line += '\t' + std::to_string(block->entryCount) + '\t' + std::to_string(block->offset) + '\t' +
                std::to_string(block->size);
    // The pixels whose spare bits a conversion would drop (an STR's bit 15).
    if (reader->hasSpareBits())
        line += '\t' + std::to_string(countSpareBits(*reader));
    return line;
}

}  // namespace strview::cli
