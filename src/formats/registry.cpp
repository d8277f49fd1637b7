// SPDX-License-Identifier: MIT
#include "formats/registry.h"

#include "core/path_text.h"
#include "core/pixel_budget.h"
#include "formats/bmp/bmp_file.h"
#include "formats/format_names.h"
#include "formats/png/png_file.h"
#include "formats/str/str_file.h"
#include "formats/transfer.h"
#include "formats/wad/wad_file.h"

#include <algorithm>
#include <array>
#include <string>

namespace strview {

namespace {

// One format: every rule the registry knows of it, in one row.
struct Format {
    FileKind kind;
    // Its extension, lower case, without the dot; its MIME type and its
    // description, as the desktop knows them (formats/format_names.h).
    std::string_view extension;
    std::string_view mimeType;
    std::string_view description;
    // What its first bytes say (an STR has no mark: nothing).
    Sniffed (*sniff)(ByteSource& source);
    std::unique_ptr<PictureReader> (*openSource)(std::unique_ptr<ByteSource> source);
    std::unique_ptr<PictureReader> (*openPath)(const std::filesystem::path& path);
    // Where a stream's rows lie, for the kinds whose rows lie end to end
    // after a header; nothing for the others, whose streams are held whole.
    std::unique_ptr<StreamStart> (*startStream)();
    std::unique_ptr<PictureWriter> (*createWriter)(const Destination& destination, int width, int height,
                                                   const WriterOptions& options);
    // What a conversion into the kind drops or makes up: a fixed width every
    // picture is cut or filled to (its columns past it dropped, white ones
    // made up); nothing where the file takes the picture's own width.
    std::optional<int> fixedWidth;
};

// A PNG file inside a BMP file, read as any PNG file is.
std::unique_ptr<PictureReader> openEmbeddedPng(std::unique_ptr<ByteSource> source)
{
    return openPngReader(std::move(source));
}

// The table, in the order kindOfBytes() asks: a mark (PNG's signature, BMP's
// "BM") says more than a WAD table's fit, and an STR has none.
const std::array<Format, 4> kFormats{{
    {
        .kind = FileKind::png,
        .extension = STRVIEW_PNG_EXTENSION,
        .mimeType = STRVIEW_PNG_MIME_TYPE,
        .description = STRVIEW_PNG_DESCRIPTION,
        .sniff = sniffPng,
        .openSource = [](std::unique_ptr<ByteSource> source) { return openPngReader(std::move(source)); },
        .openPath = [](const std::filesystem::path& path) { return openPngReader(path); },
        .startStream = nullptr,
        .createWriter =
            [](const Destination& destination, int width, int height, const WriterOptions& options) {
                return createPngWriter(destination, width, height, options.workers);
            },
        .fixedWidth = std::nullopt,
    },
    {
        .kind = FileKind::bmp,
        .extension = STRVIEW_BMP_EXTENSION,
        .mimeType = STRVIEW_BMP_MIME_TYPE,
        .description = STRVIEW_BMP_DESCRIPTION,
        .sniff = sniffBmp,
        .openSource =
            [](std::unique_ptr<ByteSource> source) { return openBmpReader(std::move(source), openEmbeddedPng); },
        .openPath = [](const std::filesystem::path& path) { return openBmpReader(path, openEmbeddedPng); },
        .startStream = nullptr,
        .createWriter = [](const Destination& destination, int width, int height,
                           const WriterOptions&) { return createBmpWriter(destination, width, height); },
        .fixedWidth = std::nullopt,
    },
    {
        .kind = FileKind::wad,
        .extension = STRVIEW_WAD_EXTENSION,
        .mimeType = STRVIEW_WAD_MIME_TYPE,
        .description = STRVIEW_WAD_DESCRIPTION,
        .sniff = sniffWad,
        .openSource = [](std::unique_ptr<ByteSource> source) -> std::unique_ptr<PictureReader> {
            return openWadReader(std::move(source));
        },
        .openPath = [](const std::filesystem::path& path) -> std::unique_ptr<PictureReader> {
            return openWadReader(path);
        },
        .startStream = startWadStream,
        .createWriter =
            [](const Destination& destination, int width, int height, const WriterOptions& options) {
                return createWadWriter(destination.path, width, height, options.keepRowsNotWritten);
            },
        // The block's width, which a picture of another refuses, not fits.
        .fixedWidth = std::nullopt,
    },
    {
        .kind = FileKind::str,
        .extension = STRVIEW_STR_EXTENSION,
        .mimeType = STRVIEW_STR_MIME_TYPE,
        .description = STRVIEW_STR_DESCRIPTION,
        .sniff = [](ByteSource&) { return Sniffed::no; },
        .openSource = [](std::unique_ptr<ByteSource> source) { return openStrReader(std::move(source)); },
        .openPath = [](const std::filesystem::path& path) { return openStrReader(path); },
        .startStream = startStrStream,
        .createWriter =
            [](const Destination& destination, int width, int height, const WriterOptions& options) {
                return createStrWriter(destination, width, height, options.emptyAsEmptyFile);
            },
        .fixedWidth = kStrWidth,
    },
}};

const Format& formatOf(FileKind kind)
{
    const auto found = std::find_if(kFormats.begin(), kFormats.end(), [&](const Format& f) { return f.kind == kind; });
    // Every kind has its row: the enum and the table are one list.
    return *found;
}

// "STR": the name people give the format.
std::string nameOf(const Format& format)
{
    std::string name(format.extension);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return name;
}

// The reader, refused where its picture is far larger than its bytes.
std::unique_ptr<PictureReader> withinBudget(std::unique_ptr<PictureReader> reader, std::uint64_t bytes,
                                            const std::filesystem::path& file, const ReaderOptions& options)
{
    const PictureInfo& info = reader->info();
    if (!options.anySize)
        requirePixelBudget(info.width, info.height, bytes, file);
    return reader;
}

}  // namespace

std::optional<FileKind> kindOfWord(std::string_view word)
{
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (const Format& format : kFormats)
        if (lower == format.extension)
            return format.kind;
    return std::nullopt;
}

std::optional<FileKind> kindOfName(const std::filesystem::path& path)
{
    const std::string extension = utf8Name(path.extension());
    if (extension.size() < 2)
        return std::nullopt;
    return kindOfWord(std::string_view(extension).substr(1));
}

std::string_view extensionOf(FileKind kind)
{
    return formatOf(kind).extension;
}

std::string formatName(FileKind kind)
{
    std::string name(extensionOf(kind));
    for (char& c : name)
        c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string aFileOf(FileKind kind)
{
    return (kind == FileKind::str ? "an " : "a ") + formatName(kind) + " file";
}

std::string_view mimeTypeOf(FileKind kind)
{
    return formatOf(kind).mimeType;
}

std::string_view descriptionOf(FileKind kind)
{
    return formatOf(kind).description;
}

Sniffed sniff(FileKind kind, ByteSource& source)
{
    return formatOf(kind).sniff(source);
}

std::optional<FileKind> kindOfBytes(ByteSource& source)
{
    for (const Format& format : kFormats)
        if (format.sniff(source) == Sniffed::yes)
            return format.kind;
    return std::nullopt;
}

std::optional<int> fittedWidth(FileKind kind)
{
    return formatOf(kind).fixedWidth;
}

std::unique_ptr<PictureReader> openReader(FileKind kind, std::unique_ptr<ByteSource> source,
                                          const ReaderOptions& options)
{
    const std::uint64_t bytes = source->size();
    const std::filesystem::path file = source->path();
    return withinBudget(formatOf(kind).openSource(std::move(source)), bytes, file, options);
}

std::unique_ptr<PictureReader> openReader(FileKind kind, const std::filesystem::path& path,
                                          const ReaderOptions& options)
{
    std::unique_ptr<PictureReader> reader = formatOf(kind).openPath(path);
    if (options.anySize)
        return reader;
    // What the reader found there; a device or a file gone since counts as
    // none, which the budget's floor still allows.
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(path, failed);
    return withinBudget(std::move(reader), failed ? 0 : bytes, path, options);
}

std::unique_ptr<StreamStart> startStream(FileKind kind)
{
    const auto start = formatOf(kind).startStream;
    return start ? start() : nullptr;
}

std::unique_ptr<PictureWriter> createWriter(FileKind kind, const Destination& destination, int width, int height,
                                            const WriterOptions& options)
{
    const Format& format = formatOf(kind);
    // What the file would hold, before anything is made: an STR's rows
    // padded to its width cost as much as rows read.
    if (options.source)
        requireWrittenPixelBudget(nameOf(format), format.fixedWidth.value_or(width), height, options.source->bytes,
                                  options.source->file);
    return format.createWriter(destination, width, height, options);
}

OpenedPicture readPicture(FileKind kind, std::unique_ptr<ByteSource> source, const ReaderOptions& options)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, std::move(source), options);
    Picture picture = readWholePicture(*reader);
    return {std::move(picture), reader->info()};
}

OpenedPicture readPicture(FileKind kind, const std::filesystem::path& path, const ReaderOptions& options)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, path, options);
    Picture picture = readWholePicture(*reader);
    return {std::move(picture), reader->info()};
}

void writePicture(FileKind kind, const std::filesystem::path& path, const Picture& picture)
{
    const std::unique_ptr<PictureWriter> writer = createWriter(kind, path, picture.width(), picture.height());
    // Ends with the writer's commit(), so none follows here.
    writeWholePicture(picture, *writer);
}

}  // namespace strview
