#include "picture_bridge.h"

#include "core/draw.h"
#include "core/errors.h"
#include "formats/bands.h"
#include "formats/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace strview {
namespace {

FileKind fileKind(StrviewFileKind kind)
{
    return kind == STRVIEW_FILE_WAD ? FileKind::wad : FileKind::str;
}

// Handed out when not even a copy of the text can be had, so that a failure
// never comes back as NULL, which would say all went well.
char kNoMemoryText[] = "Out of memory";

// Text handed to the C side, which frees it with strview_free_text.
char* copyText(const std::string& text) noexcept
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return kNoMemoryText;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// What a failure says to the person in front of GIMP: the file and the reason,
// as strconv says it.
char* failureText(const std::filesystem::path& path) noexcept
{
    try {
        try {
            throw;
        } catch (const Error& e) {
            return copyText(e.on(path).describe());
        } catch (const std::bad_alloc&) {
            return copyText(Error(Fault::outOfMemory, path).describe());
        } catch (const std::exception& e) {
            return copyText(path.string() + ": " + messageOf(e));
        }
    } catch (...) {
        return kNoMemoryText;
    }
}

// Rows [top, top + count) of GIMP's picture into a band of the 24-bit form.
void takeRows(const StrviewPictureSource& source, int top, int count, Picture& band)
{
    std::uint8_t* rows = band.mutableBits();
    source.rows(source.context, top, count, rows, band.rowBytes());
    const std::size_t pixelBytes = static_cast<std::size_t>(band.width()) * 3;
    for (int y = 0; y < count; ++y) {
        std::uint8_t* row = rows + band.rowBytes() * static_cast<std::size_t>(y);
        // GIMP gives red first; a picture of the 24-bit form holds blue first.
        for (std::size_t i = 0; i < pixelBytes; i += 3)
            std::swap(row[i], row[i + 2]);
        std::memset(row + pixelBytes, 0, band.rowBytes() - pixelBytes);
    }
}

// GIMP's rows into the writer a band at a time, each converted to the file's
// form as Save as Str and strconv convert them: a narrower picture's rows
// filled out with the writer's fill first, a wider one's cut.
void writeRows(const StrviewPictureSource& source, PictureWriter& writer)
{
    const PixelForm& form = writer.form();
    const int width = writer.width();
    const int height = std::min(source.height, writer.height());
    // Only the pixels' own bytes: the padding after them is the writer's.
    const std::size_t pixelBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(form.bitsPerPixel) + 7) / 8;
    const int bandRows = bandRowsFor(paddedRowBytes(24, source.width), height);
    if (height > 0) {
        Picture band = Picture::forOverwrite(PixelForm::bgr24(), source.width, bandRows);
        for (int done = 0; done < height; done += bandRows) {
            const int count = std::min(bandRows, height - done);
            const int top = writer.order() == RowOrder::topDown ? done : height - done - count;
            takeRows(source, top, count, band);
            const RowSpan span = writer.band(top, count);
            for (int i = 0; i < count; ++i) {
                std::uint8_t* row = span.row(i);
                if (source.width < width)
                    std::memset(row, writer.fill(), pixelBytes);
                drawRegion(PixelTarget{&form, width, 1, pixelBytes, row}, band, 0, i);
            }
            writer.writeBand();
        }
    }
    writer.commit();
}

void load(FileKind kind, const std::filesystem::path& path, const StrviewPictureSink& sink)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, path);
    const PictureInfo& info = reader->info();
    if (info.width == 0 || info.height == 0)
        throw Error(Refusal::noWholeRow, path);
    if (const char* refusal = sink.begin(sink.context, info.width, info.height))
        throw Error::notice(path, refusal);

    const int bandRows = bandRowsFor(static_cast<std::size_t>(info.width) * 3, info.height);
    Picture band = Picture::forOverwrite(info.form, info.width, bandRows);
    const std::size_t rgbStride = static_cast<std::size_t>(info.width) * 3;
    std::vector<std::uint8_t> rgb(rgbStride * static_cast<std::size_t>(bandRows));
    std::vector<Bgr> colours(static_cast<std::size_t>(info.width));
    for (int top = 0; top < info.height; top += bandRows) {
        const int count = std::min(bandRows, info.height - top);
        reader->readRows(top, count, band.mutableBits(), band.rowBytes());
        for (int y = 0; y < count; ++y) {
            decodeRow(info.form, band.row(y), 0, info.width, colours.data());
            std::uint8_t* out = rgb.data() + rgbStride * static_cast<std::size_t>(y);
            for (const Bgr& colour : colours) {
                *out++ = colour.r;
                *out++ = colour.g;
                *out++ = colour.b;
            }
        }
        sink.rows(sink.context, top, count, rgb.data(), rgbStride);
    }
}

std::string widthNote(const std::filesystem::path& path, int pictureWidth, int fileWidth)
{
    const std::string widths = "The picture is " + std::to_string(pictureWidth) + " pixels wide and the file " +
                               std::to_string(fileWidth) + ": ";
    if (pictureWidth > fileWidth)
        return path.string() + ": " + widths + "its columns from " + std::to_string(fileWidth) + " on were left out";
    return path.string() + ": " + widths + "its rows were filled out with white";
}

std::string save(FileKind kind, const std::filesystem::path& path, const StrviewPictureSource& source)
{
    requirePictureLimits(24, source.width, source.height);
    std::unique_ptr<PictureWriter> writer;
    try {
        writer = createWriter(kind, path, source.width, source.height);
    } catch (const Error& e) {
        // A WAD's table and everything after its block belong to the game:
        // they cannot be made up, so only an existing WAD file takes a picture.
        if (kind == FileKind::wad && e.kind() == Fault::io && e.code() == io_code::fileNotFound)
            throw Error(Refusal::noSuchWad, path, e.systemError());
        throw;
    }
    const int fileWidth = writer->width();
    writeRows(source, *writer);
    return fileWidth == source.width ? std::string() : widthNote(path, source.width, fileWidth);
}

}  // namespace
}  // namespace strview

extern "C" {

char* strview_load(StrviewFileKind kind, const char* path, const StrviewPictureSink* sink)
{
    const std::filesystem::path file(path);
    try {
        strview::load(strview::fileKind(kind), file, *sink);
        return nullptr;
    } catch (...) {
        return strview::failureText(file);
    }
}

char* strview_save(StrviewFileKind kind, const char* path, const StrviewPictureSource* source, char** note)
{
    *note = nullptr;
    const std::filesystem::path file(path);
    try {
        const std::string text = strview::save(strview::fileKind(kind), file, *source);
        if (!text.empty())
            *note = strview::copyText(text);
        return nullptr;
    } catch (...) {
        return strview::failureText(file);
    }
}

char* strview_no_picture(const char* path)
{
    try {
        return strview::copyText(strview::Error(strview::Fault::noPicture, path).describe());
    } catch (...) {
        return strview::kNoMemoryText;
    }
}

void strview_free_text(char* text)
{
    if (text != strview::kNoMemoryText)
        std::free(text);
}

}  // extern "C"
