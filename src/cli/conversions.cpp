#include "cli/conversions.h"

#include "cli/batch.h"
#include "cli/str_top_bit.h"
#include "convert/conversion.h"
#include "convert/pinned.h"
#include "core/errors.h"
#include "formats/wad/wad_file.h"

#include <sys/stat.h>

namespace strview::cli {

namespace {

// Refuses what the user didn't ask for: replacing a file without -f, or a
// file with itself.
void checkOutput(const std::filesystem::path& input, const std::filesystem::path& output, bool force)
{
    struct stat in {}, out {};
    if (output == "-" || ::stat(output.c_str(), &out) != 0)
        return;
    if (input != "-" && ::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw Error(Fault::refused, output, 0, 0, "The output is the input file itself");
    if (!force)
        throw Error(Fault::refused, output, 0, 0, "File exists (use -f to replace it)");
}

// Each warning on standard error as soon as it is found, whole, so that it
// stands before the failure it may explain.
class StandardErrorWarnings final : public WarningSink {
public:
    void warn(const Warning& warning) override { reportWarning(warningText(warning)); }
};

std::string formName(const PixelForm& form)
{
    if (form.is15Bit())
        return "15-bit";
    std::string name = std::to_string(form.bitsPerPixel) + "-bit";
    if (form.isIndexed())
        name += "-indexed";
    return name;
}

}  // namespace

void convertFile(const std::filesystem::path& input, FileKind inputKind, const std::filesystem::path& output,
                 FileKind outputKind, bool force)
{
    checkOutput(input, output, force);
    StandardErrorWarnings warnings;
    convertPicture({input, inputKind}, {output, outputKind}, warnings);
}

void putIntoWad(const std::filesystem::path& target, const std::filesystem::path& picture, FileKind pictureKind)
{
    StandardErrorWarnings warnings;
    strview::putIntoWad({picture, pictureKind}, target, warnings);
}

std::string describeFile(const std::filesystem::path& path, FileKind kind)
{
    const auto fields = [&](const PictureInfo& info) {
        return path.string() + '\t' + std::string(extensionOf(kind)) + '\t' + std::to_string(info.width) + '\t' +
               std::to_string(info.height) + '\t' + formName(info.form);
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
