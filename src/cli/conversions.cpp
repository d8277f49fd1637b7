#include "cli/conversions.h"

#include "cli/batch.h"
#include "cli/str_top_bit.h"
#include "convert/conversion.h"
#include "convert/pinned.h"
#include "core/errors.h"
#include "core/file.h"
#include "core/little_endian.h"
#include "formats/registry.h"
#include "formats/wad/wad_file.h"

#include <optional>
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
                 FileKind outputKind, bool force, const ConversionOptions& options)
{
    checkOutput(input, output, force);
    convertPicture({input, inputKind}, {output, outputKind}, options);
}

namespace {

// What a file is by its bytes, or failing that by its name; nothing when it
// can't be read (its own failure comes later, from the conversion).
std::optional<FileKind> kindOfFile(const std::filesystem::path& path)
{
    try {
        FileSource source(File::openExisting(path, File::Access::ReadOnly));
        if (const auto kind = kindOfBytes(source))
            return kind;
    } catch (const Error&) {
        return std::nullopt;
    }
    return kindOfName(path);
}

// Whether the file holds a WAD's table (the first word, the entry count N,
// N entries and the block size), whatever the block size says.
bool wadTableFits(const std::filesystem::path& path)
{
    FileSource source(File::openExisting(path, File::Access::ReadOnly));
    std::uint8_t count[4] = {};
    if (source.size() < 8 || source.copy(4, count, 4) != 4)
        return false;
    const std::uint64_t entries = load32(count);
    return source.size() >= 12 + 8 * entries;
}

// The target must be a WAD file: by its name or bytes not a picture file, and
// its table must walk. Without the target nothing is said here: "File not
// found" comes from the write, as ever.
void requireWadTarget(const std::filesystem::path& target, const std::filesystem::path& picture)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return;
    const auto targetKind = kindOfFile(target);
    std::optional<FileKind> why;  // the kind it is instead; nothing: its table does not walk
    bool walks = true;
    if (targetKind && *targetKind != FileKind::wad) {
        why = targetKind;
        walks = false;
    } else {
        try {
            openWadReader(target);
        } catch (const Error& e) {
            if (e.kind() != Fault::io || e.code() != io_code::readBeyondEnd)
                throw;
            // A table that lies inside the file but claims a block the file
            // does not hold is a WAD all the same, refused as Open WAD
            // refuses it.
            if (kindOfFile(picture) != FileKind::wad && wadTableFits(target))
                throw;
            walks = false;
        }
    }
    if (walks)
        return;
    if (kindOfFile(picture) == FileKind::wad)
        throw argumentsSwapped(target, picture);
    throw notAWad(target, why);
}

}  // namespace

void putIntoWad(const std::filesystem::path& target, const std::filesystem::path& picture, FileKind pictureKind,
                const ConversionOptions& options)
{
    requireWadTarget(target, picture);
    strview::putIntoWad({picture, pictureKind}, target, options);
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
