// SPDX-License-Identifier: MIT
#include "viewer/page_edits.h"

#include "core/byte_source.h"
#include "core/draw.h"
#include "core/errors.h"
#include "core/file.h"
#include "core/write_turn.h"
#include "formats/registry.h"
#include "formats/row_window.h"
#include "formats/texture_pages.h"
#include "formats/transfer.h"
#include "viewer/messages.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <algorithm>
#include <cstring>

namespace strview {

namespace {

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// The shown WAD's block, and the rows of its page `page`; a refusal where no
// WAD is shown or its block holds no such page (the commands are disabled
// then, so this guards only against a caller's slip).
int rowsOfShownPage(const Session& session, int page)
{
    const int rows = rowsOfPage(page, session.picture().height());
    if (!session.origin().stackedPages || rows == 0)
        throw Error::notice(session.origin().file,
                            uiText(STRVIEW_TEXT("There is no page %1 in the shown picture"), {number(page)}));
    return rows;
}

// The kind a picture to put over a page is read as: as the window opens a
// file, by its extension (.str, .wad, .bmp, .png), a PNG file named .bmp by
// its content, as Open Bitmap reads it; a file without a known extension by
// its content alone.
FileKind kindOfPagePicture(const std::filesystem::path& file)
{
    const std::optional<FileKind> named = kindOfName(file);
    if (named == FileKind::str || named == FileKind::wad || named == FileKind::png)
        return *named;
    std::optional<FileKind> told;
    try {
        FileSource source(File::openExisting(file, File::Access::ReadOnly));
        told = kindOfBytes(source);
    } catch (const std::exception&) {
        // A file that can't be read: its reader says why, below.
    }
    if (told == FileKind::png || told == FileKind::bmp || (!named && told))
        return *told;
    if (named)
        return *named;
    throw Error::notice(file, namedRefusedText(file));
}

// The picture in the 24-bit form of a WAD's block, as Save in WAD writes it.
Picture asBgr24(const Picture& picture)
{
    if (picture.form() == PixelForm::bgr24())
        return picture;
    Picture converted = Picture::forOverwrite(PixelForm::bgr24(), picture.width(), picture.height());
    if (!converted.isEmpty())
        drawRegion(PixelTarget{&converted.form(), converted.width(), converted.height(), converted.rowBytes(),
                               converted.mutableBits()},
                   picture, 0, 0);
    return converted;
}

// Writes `page` (exactly its size) over the page of the shown WAD: on disk
// first, then in the session, so that a failure anywhere leaves both as
// they were. The other pages keep what the file holds, which another
// program may have changed since the window read it (the window asked
// first: Session::questionBeforeWrite), and the window then shows the file
// as it now is.
void putPage(Session& session, int page, const Picture& picture)
{
    const std::filesystem::path& wad = session.origin().file;
    const Picture& block = session.picture();
    const int rows = rowsOfShownPage(session, page);
    const Picture page24 = asBgr24(picture);

    // No other writer that takes turns comes between the read and the write.
    const WriteTurn turn(wad);
    // The block as the view will show it, made before the file is touched:
    // memory that runs out leaves the file as it was.
    Picture edited = readWholePicture(*openReader(FileKind::wad, wad));
    // A block that changed its size since it was opened holds other pages.
    if (edited.width() != block.width() || edited.height() != block.height())
        throw Error::notice(wad, uiText(STRVIEW_TEXT("%1 has changed since it was opened: its block is now %2 x %3 "
                                                     "pixels; open it again"),
                                        {fileNameOf(wad), number(edited.width()), number(edited.height())}));
    drawRegion(PixelTarget{&edited.form(), std::min(edited.width(), kPageSide), rows, edited.rowBytes(),
                           edited.mutableRow(firstRowOfPage(page))},
               page24, 0, 0);
    const std::unique_ptr<PictureWriter> whole =
        createWriter(FileKind::wad, wad, block.width(), block.height(), WriterOptions{.keepRowsNotWritten = true});
    const std::unique_ptr<PictureWriter> pageRows = writeRowWindow(*whole, firstRowOfPage(page), rows);
    writeWholePicture(page24, *pageRows);
    whole->commit();

    session.showEdited(std::move(edited));
}

}  // namespace

Picture pictureOfPage(const Picture& block, int page)
{
    const int rows = rowsOfPage(page, block.height());
    Picture out = Picture::forOverwrite(block.form(), std::min(block.width(), kPageSide), rows);
    const std::size_t bytes = std::min(out.rowBytes(), block.rowBytes());
    for (int y = 0; y < rows; ++y)
        std::memcpy(out.mutableRow(y), block.row(firstRowOfPage(page) + y), bytes);
    return out;
}

std::string exportPage(const Session& session, int page, const std::filesystem::path& file)
{
    rowsOfShownPage(session, page);
    const std::optional<FileKind> kind = kindOfName(file);
    if (kind != FileKind::bmp && kind != FileKind::png)
        throw Error::notice(file,
                            uiText(STRVIEW_TEXT("%1: a page is saved as a .bmp or .png file"), {fileNameOf(file)}));
    const Picture picture = pictureOfPage(session.picture(), page);
    writePicture(*kind, file, picture);
    return uiText(STRVIEW_TEXT("Saved %1: page %2 of %3, %4 x %5 pixels"),
                  {fileNameOf(file), number(page), fileNameOf(session.origin().file), number(picture.width()),
                   number(picture.height())});
}

std::string replacePage(Session& session, int page, const std::filesystem::path& picture)
{
    rowsOfShownPage(session, page);
    const std::unique_ptr<PictureReader> reader = openReader(kindOfPagePicture(picture), picture);
    const PictureInfo& info = reader->info();
    requirePageSize(picture, info.width, info.height, page, session.picture().height(), session.origin().file);
    putPage(session, page, readWholePicture(*reader));
    return uiText(STRVIEW_TEXT("Page %1 of %2 replaced by %3"),
                  {number(page), fileNameOf(session.origin().file), fileNameOf(picture)});
}

std::string pastePage(Session& session, int page, const Picture& image)
{
    rowsOfShownPage(session, page);
    requirePageSize({}, image.width(), image.height(), page, session.picture().height(), session.origin().file);
    putPage(session, page, image);
    return uiText(STRVIEW_TEXT("Page %1 of %2 replaced by the clipboard's image"),
                  {number(page), fileNameOf(session.origin().file)});
}

void putPagePicture(Session& session, int page, const Picture& picture, const std::filesystem::path& from)
{
    rowsOfShownPage(session, page);
    requirePageSize(from, picture.width(), picture.height(), page, session.picture().height(), session.origin().file);
    putPage(session, page, picture);
}

std::string copiedPageText(int page)
{
    return uiText(STRVIEW_TEXT("Page %1 copied to the clipboard"), {number(page)});
}

}  // namespace strview
