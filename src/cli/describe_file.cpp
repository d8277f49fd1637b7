#include "cli/describe_file.h"

#include "convert/conversion.h"
#include "convert/pinned.h"
#include "core/path_text.h"
#include "formats/str/str_top_bit.h"
#include "formats/wad/wad_file.h"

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
    const auto fields = [&](const PictureInfo& info) {
        return utf8Name(path) + '\t' + std::string(extensionOf(kind)) + '\t' + std::to_string(info.width) + '\t' +
               std::to_string(info.height) + '\t' + formField(info.form);
    };
    if (kind == FileKind::wad) {
        // Where the block lies, from the WAD reader's own walk of the header.
        const auto wad = onFile(path, [&] { return openWadReader(path); });
        const WadBlock& block = wad->block();
        return fields(wad->info()) + '\t' + std::to_string(block.entryCount) + '\t' + std::to_string(block.offset) +
               '\t' + std::to_string(block.size);
    }
    const auto reader = openInput({path, kind});
    if (kind == FileKind::str)
        return fields(reader->info()) + '\t' + std::to_string(countTopBitWords(*reader));
    return fields(reader->info());
}

}  // namespace strview::cli
