#include "formats/registry.h"

#include "formats/bmp/bmp_file.h"
#include "formats/png/png_file.h"
#include "formats/str/str_file.h"
#include "formats/transfer.h"
#include "formats/wad/wad_file.h"

namespace strview {

namespace {

// A PNG file inside a BMP file, read as any PNG file is.
std::unique_ptr<PictureReader> openEmbeddedPng(std::unique_ptr<ByteSource> source)
{
    return openPngReader(std::move(source));
}

}  // namespace

Sniffed sniff(FileKind kind, ByteSource& source)
{
    switch (kind) {
    case FileKind::str: return Sniffed::no;  // raw pixels, no mark
    case FileKind::wad: return sniffWad(source);
    case FileKind::bmp: return sniffBmp(source);
    case FileKind::png: return sniffPng(source);
    }
    return Sniffed::no;
}

std::optional<int> fittedWidth(FileKind kind)
{
    if (kind == FileKind::str)
        return kStrWidth;
    return std::nullopt;
}

std::unique_ptr<PictureReader> openReader(FileKind kind, std::unique_ptr<ByteSource> source)
{
    switch (kind) {
    case FileKind::str: return openStrReader(std::move(source));
    case FileKind::wad: return openWadReader(std::move(source));
    case FileKind::bmp: return openBmpReader(std::move(source), openEmbeddedPng);
    case FileKind::png: return openPngReader(std::move(source));
    }
    return nullptr;
}

std::unique_ptr<StreamStart> startStream(FileKind kind)
{
    switch (kind) {
    case FileKind::str: return startStrStream();
    case FileKind::wad: return startWadStream();
    case FileKind::bmp:
    case FileKind::png: return nullptr;
    }
    return nullptr;
}

std::unique_ptr<PictureReader> openReader(FileKind kind, const std::filesystem::path& path)
{
    switch (kind) {
    case FileKind::str: return openStrReader(path);
    case FileKind::wad: return openWadReader(path);
    case FileKind::bmp: return openBmpReader(path, openEmbeddedPng);
    case FileKind::png: return openPngReader(path);
    }
    return nullptr;
}

std::unique_ptr<PictureWriter> createWriter(FileKind kind, const Destination& destination, int width, int height,
                                            const WriterOptions& options)
{
    switch (kind) {
    case FileKind::str: return createStrWriter(destination, width, height, options.emptyAsEmptyFile);
    case FileKind::wad: return createWadWriter(destination.path, width, height, options.keepRowsNotWritten);
    case FileKind::bmp: return createBmpWriter(destination, width, height);
    case FileKind::png: return createPngWriter(destination, width, height, options.workers);
    }
    return nullptr;
}

OpenedPicture readPicture(FileKind kind, std::unique_ptr<ByteSource> source)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, std::move(source));
    Picture picture = readWholePicture(*reader);
    return {std::move(picture), reader->info()};
}

OpenedPicture readPicture(FileKind kind, const std::filesystem::path& path)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, path);
    Picture picture = readWholePicture(*reader);
    return {std::move(picture), reader->info()};
}

void writePicture(FileKind kind, const std::filesystem::path& path, const Picture& picture)
{
    const std::unique_ptr<PictureWriter> writer = createWriter(kind, path, picture.width(), picture.height());
    writeWholePicture(picture, *writer);
}

}  // namespace strview
