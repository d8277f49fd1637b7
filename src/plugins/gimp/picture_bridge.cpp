// SPDX-License-Identifier: MIT
#include "picture_bridge.h"

#include "core/errors.h"
#include "core/interrupt_cleanup.h"
#include "core/write_turn.h"
#include "formats/registry.h"
#include "formats/row_window.h"
#include "formats/texture_pages.h"
#include "formats/transfer.h"
#include "formats/warnings.h"
#include "plugins/common/rgb_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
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

// GIMP's picture as a reader of the 24-bit form, so that it goes through the
// same transfer as Save as Str and strconv: rows converted to the file's
// form a band at a time, a narrower picture's rows filled out with the
// writer's fill, a wider one's cut.
class GimpRows final : public PictureReader {
public:
    explicit GimpRows(const StrviewPictureSource& source)
        : source_(source)
    {
        info_.width = source.width;
        info_.height = source.height;
        info_.form = PixelForm::bgr24();
    }

    void readRows(int top, int count, std::uint8_t* rows, std::size_t stride) override
    {
        requireRowsWithin(top, count, info_.height);
        source_.rows(source_.context, top, count, rows, stride);
        const std::size_t pixelBytes = static_cast<std::size_t>(info_.width) * 3;
        const std::size_t rowBytes = paddedRowBytes(24, info_.width);
        for (int y = 0; y < count; ++y) {
            std::uint8_t* row = rows + stride * static_cast<std::size_t>(y);
            // GIMP gives red first; a picture of the 24-bit form holds blue first.
            for (std::size_t i = 0; i < pixelBytes; i += 3)
                std::swap(row[i], row[i + 2]);
            std::memset(row + pixelBytes, 0, rowBytes - pixelBytes);
        }
    }

private:
    const StrviewPictureSource& source_;
};

void load(FileKind kind, const std::filesystem::path& path, const StrviewPictureSink& sink)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, path);
    const PictureInfo& info = reader->info();
    if (info.width == 0 || info.height == 0)
        throw Error(Refusal::noWholeRow, path);
    if (const char* refusal = sink.begin(sink.context, info.width, info.height))
        throw Error::notice(path, refusal);
    plugin::readRgbBands(*reader, [&](int top, int count, const std::uint8_t* rgb, std::size_t stride) {
        sink.rows(sink.context, top, count, rgb, stride);
    });
}

// A WAD's table and everything after its block belong to the game: they
// cannot be made up, so only an existing WAD file takes a picture.
template <typename Action>
decltype(auto) inExistingWad(const std::filesystem::path& path, Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (const Error& e) {
        if (e.kind() == Fault::io && e.code() == io_code::fileNotFound)
            throw Error(Refusal::noSuchWad, path, e.systemError());
        throw;
    }
}

std::string save(FileKind kind, const std::filesystem::path& path, const StrviewPictureSource& source)
{
    requirePictureLimits(24, source.width, source.height);
    const auto create = [&] { return createWriter(kind, path, source.width, source.height); };
    const std::unique_ptr<PictureWriter> writer = kind == FileKind::wad ? inExistingWad(path, create) : create();
    const int fileWidth = writer->width();
    GimpRows rows(source);
    transferPicture(rows, *writer);
    // Told as strconv tells it.
    if (fileWidth == source.width)
        return {};
    Warnings warnings;
    warnings.columnsChanged(path, source.width, fileWidth);
    return warnings.lines().front();
}

// Why a layer can't go over its page, naming the layer as the Layers dialog
// shows it.
std::string layerName(const char* name)
{
    return "The layer \"" + std::string(name) + "\"";
}

void savePages(const std::filesystem::path& wad, std::span<const StrviewPageLayer> layers)
{
    // Held from the first read of the table to the rename.
    const WriteTurn turn(wad);
    const PictureInfo block = inExistingWad(wad, [&] { return openReader(FileKind::wad, wad)->info(); });
    const int pages = pageCount(block.height);
    // Every layer is checked before a byte is written.
    std::vector<const char*> layerOfPage(static_cast<std::size_t>(pages), nullptr);
    std::vector<int> pageOfLayer;
    for (const StrviewPageLayer& layer : layers) {
        const std::optional<int> named = pageOfName(layer.name);
        if (!named)
            throw Error::notice(wad, layerName(layer.name) + " carries no page number in its name");
        const int page = *named;
        if (page >= pages)
            throw noSuchPage(wad, page, pages);
        const char*& owner = layerOfPage[static_cast<std::size_t>(page)];
        if (owner != nullptr)
            throw Error::notice(wad, layerName(layer.name) + " and the layer \"" + owner + "\" are both page " +
                                         std::to_string(page));
        owner = layer.name;
        requirePageSize({}, layer.source.width, layer.source.height, page, block.height, wad);
        // Where the page shows in the image is where it goes: a layer moved
        // off its place would be written somewhere else than it is seen.
        if (layer.left != 0 || layer.top != firstRowOfPage(page))
            throw Error::notice(wad, layerName(layer.name) + " lies at " + std::to_string(layer.left) + ", " +
                                         std::to_string(layer.top) + ", but page " + std::to_string(page) +
                                         " lies at 0, " + std::to_string(firstRowOfPage(page)));
        pageOfLayer.push_back(page);
    }

    const std::unique_ptr<PictureWriter> whole = inExistingWad(
        wad, [&] { return createWriter(FileKind::wad, wad, block.width, block.height, {.keepRowsNotWritten = true}); });
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const int page = pageOfLayer[i];
        GimpRows rows(layers[i].source);
        const auto pageWriter = writeRowWindow(*whole, firstRowOfPage(page), rowsOfPage(page, block.height));
        transferPicture(rows, *pageWriter);
    }
    whole->commit();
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

char* strview_save_pages(const char* path, const StrviewPageLayer* layers, int count)
{
    const std::filesystem::path file(path);
    try {
        strview::savePages(file, {layers, static_cast<std::size_t>(std::max(count, 0))});
        return nullptr;
    } catch (...) {
        return strview::failureText(file);
    }
}

int strview_page_count(int rows)
{
    return strview::pageCount(rows);
}

int strview_page_of_row(int row)
{
    return row / strview::kPageSide;
}

int strview_page_first_row(int page)
{
    return strview::firstRowOfPage(page);
}

int strview_page_rows(int page, int rows)
{
    return strview::rowsOfPage(page, rows);
}

char* strview_page_name(int page, int pages)
{
    try {
        return strview::copyText("page " + strview::pageNumberText(page, pages));
    } catch (...) {
        return strview::kNoMemoryText;
    }
}

int strview_names_a_page(const char* name)
{
    return name != nullptr && strview::pageOfName(name).has_value();
}

char* strview_no_picture(const char* path)
{
    try {
        return strview::copyText(strview::Error(strview::Fault::noPicture, path).describe());
    } catch (...) {
        return strview::kNoMemoryText;
    }
}

void strview_clean_up_on_signals(void)
{
    strview::removeTemporaryFilesOnInterrupt(strview::OtherHandlers::takeOver);
}

void strview_free_text(char* text)
{
    if (text != strview::kNoMemoryText)
        std::free(text);
}

}  // extern "C"
