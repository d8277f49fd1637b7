#include "cli/conversions.h"

#include "cli/str_top_bit.h"
#include "convert/bmp24_layout.h"
#include "convert/file_fault.h"
#include "convert/streaming.h"
#include "formats/bmp_file.h"
#include "formats/png/png_file.h"
#include "formats/str/str_file.h"
#include "formats/wad/wad_file.h"

#include <sys/stat.h>

namespace strview::cli {

namespace {

void writePicture(const std::filesystem::path& path, FileKind kind, const TBitmap& picture)
{
    switch (kind) {
    case FileKind::str: return writeStrFile(path, picture);
    case FileKind::bmp: return writeBmpFile(path, picture);
    case FileKind::png: return writePngFile(path, picture);
    case FileKind::wad: return writeIntoWadFile(path, picture);
    }
}

// Refuses what the user didn't ask for: replacing a file without -f, or a
// file with itself.
void checkOutput(const std::filesystem::path& input, const std::filesystem::path& output, bool force)
{
    struct stat in {}, out {};
    if (::stat(output.c_str(), &out) != 0)
        return;
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw FileFault(output, "The output is the input file itself");
    if (!force)
        throw FileFault(output, "File exists (use -f to replace it)");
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

std::string line(const std::filesystem::path& path, FileKind kind, std::int64_t width, std::int64_t height,
                 const std::string& form)
{
    return path.string() + '\t' + std::string(extensionOf(kind)) + '\t' + std::to_string(width) + '\t' +
           std::to_string(height) + '\t' + form;
}

}  // namespace

TBitmap readPicture(const std::filesystem::path& path, FileKind kind)
{
    return onFile(path, [&] {
        switch (kind) {
        case FileKind::str: return readStrFile(path);
        case FileKind::wad: return readWadFile(path);
        case FileKind::bmp: return readBmpFile(path);
        case FileKind::png: return readPngFile(path);
        }
        return TBitmap();
    });
}

void convertFile(const std::filesystem::path& input, FileKind inputKind, const std::filesystem::path& output,
                 FileKind outputKind, bool force)
{
    checkOutput(input, output, force);
    if (inputKind == FileKind::str && outputKind == FileKind::bmp)
        return streamStrToBmp(input, output);
    if (inputKind == FileKind::wad && outputKind == FileKind::bmp)
        return streamWadToBmp(input, output);
    if (inputKind == FileKind::bmp && outputKind == FileKind::str)
        return convertBmpToStr(input, output);
    const TBitmap picture = readPicture(input, inputKind);
    onFile(output, [&] { writePicture(output, outputKind, picture); });
}

void putIntoWad(const std::filesystem::path& target, const std::filesystem::path& picture, FileKind pictureKind)
{
    const TBitmap read = readPicture(picture, pictureKind);
    onFile(target, [&] { writeIntoWadFile(target, read); });
}

std::string describeFile(const std::filesystem::path& path, FileKind kind)
{
    // STR and WAD files, and BMP files of the streamed layout, are described
    // from their sizes and headers alone, with the checks that opening them
    // makes; the others are opened whole.
    if (kind == FileKind::str || kind == FileKind::wad) {
        return onFile(path, [&] {
            File file = File::openExisting(path, File::Access::ReadOnly);
            if (kind == FileKind::str) {
                const std::uint64_t rows = file.size() / kStrRowBytes;
                requirePictureLimits(16, kStrWidth, static_cast<std::int64_t>(rows));
                return line(path, kind, kStrWidth, static_cast<std::int64_t>(rows), "15-bit") + '\t' +
                       std::to_string(countTopBitWords(file, rows * kStrWidth));
            }
            const WadBlock block = openWadReader(std::make_unique<FileSource>(std::move(file)))->block();
            return line(path, kind, kWadWidth, block.rows(), "24-bit") + '\t' + std::to_string(block.entryCount) +
                   '\t' + std::to_string(block.offset) + '\t' + std::to_string(block.size);
        });
    }
    if (kind == FileKind::bmp) {
        if (const auto layout = probeStreamableBmp24(path))
            return line(path, kind, layout->width, layout->height, "24-bit");
    }
    const TBitmap picture = readPicture(path, kind);
    return line(path, kind, picture.width(), picture.height(), formName(picture.form()));
}

}  // namespace strview::cli
