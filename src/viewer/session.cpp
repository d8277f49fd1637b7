// SPDX-License-Identifier: MIT
#include "viewer/session.h"

#include "core/byte_source.h"
#include "core/errors.h"
#include "core/file.h"
#include "core/pixel_rows.h"
#include "formats/texture_pages.h"
#include "formats/transfer.h"
#include "formats/warnings.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <cctype>
#include <cstring>
#include <system_error>

namespace strview {

std::optional<OpenRequest> requestForNamedFile(const std::filesystem::path& file)
{
    std::error_code failed;
    if (std::filesystem::is_directory(file, failed))
        return std::nullopt;
    // Every kind the formats read: those of the open commands, and PNG.
    const std::optional<FileKind> kind = kindOfName(fileNameOf(file));
    if (!kind)
        return std::nullopt;
    return OpenRequest{*kind, openerOf(*kind), file};
}

namespace {

// The kind Open Bitmap reads a file as: a PNG file by its signature, chosen
// or typed in its dialog whatever its name; any other file as a bitmap,
// which says what is wrong with it.
FileKind kindForOpenBitmap(const std::filesystem::path& file)
{
    try {
        FileSource source(File::openExisting(file, File::Access::ReadOnly));
        if (kindOfBytes(source) == FileKind::png)
            return FileKind::png;
    } catch (const std::exception&) {
        // The bitmap reader reports it.
    }
    return FileKind::bmp;
}

// The picture of a file, read straight into its memory, and the bytes the
// file held. A file of a few bytes that claims hundreds of millions of pixels
// is refused (at the registry's door) before that memory is taken, as strconv
// and the plug-ins refuse it.
struct BudgetedPicture {
    OpenedPicture opened;
    std::uint64_t fileBytes = 0;
};
BudgetedPicture readWithinBudget(FileKind kind, const std::filesystem::path& file)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, file);
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(file, failed);
    Picture picture = readWholePicture(*reader);
    return {{std::move(picture), reader->info()}, failed ? 0 : bytes};
}

}  // namespace

namespace {

// What a save changes of the picture that strconv warns of: the columns of
// an STR file (padded with white, or cut), and bit 15 of a 15-bit picture's
// words going where 24 bits can't hold it.
Warnings warningsOfSave(const Command& command, const std::filesystem::path& file, const Picture& picture,
                        const PictureWriter& writer)
{
    Warnings warnings;
    if (picture.isEmpty())
        return warnings;
    if (writer.width() != picture.width())
        warnings.columnsChanged(file, picture.width(), writer.width());
    if (picture.form() == PixelForm::rgb15() && writer.form() != picture.form()) {
        std::uint64_t words = 0;
        const auto bytes = static_cast<std::size_t>(picture.width()) * 2;
        for (int y = 0; y < picture.height(); ++y)
            words += rowConversions().countTopBitWords(picture.row(y), bytes);
        if (words > 0)
            warnings.topBitDropped(file, words, command.kind);
    }
    return warnings;
}

}  // namespace

Session::Read Session::read(const OpenRequest& request)
try {
    const bool byContent = request.command && request.command->id == CommandId::openBitmap;
    BudgetedPicture read = readWithinBudget(byContent ? kindForOpenBitmap(request.file) : request.kind, request.file);
    const bool tellsOffset = request.command && request.command->tellsOffset;
    return Read{std::move(read.opened.picture),
                PictureOrigin{request.file, tellsOffset ? read.opened.info.stored : std::nullopt,
                              request.command && request.command->stacksPages, read.fileBytes}};
} catch (const Error& e) {
    // Every failure names the file it came from, for the box to tell.
    throw e.on(request.file);
}

void Session::take(Read read, const OpenRequest& request)
{
    picture_ = std::move(read.picture);
    origin_ = std::move(read.origin);
    shown_ = request;
    folders_.showing(request.file);
    // A WAD's block, kept to tell later whether another program wrote into it.
    readMark_ = origin_.stackedPages ? ReadMark(origin_.file, picture_) : ReadMark();
}

void Session::open(const OpenRequest& request)
{
    take(read(request), request);
    settling_.reset();
}

Session::Reload Session::reloadFollowed()
{
    const OpenRequest request = *shown_;
    const FileStamp before = stampOf(request.file);
    Read again = read(request);
    const FileStamp after = stampOf(request.file);
    if (settling_.judge(before, after, again.picture.height(), std::filesystem::file_time_type::clock::now()) ==
        FollowSettling::Verdict::wait)
        return Reload::waiting;
    take(std::move(again), request);
    return Reload::shown;
}

std::string Session::save(const Command& command, const std::filesystem::path& file, const Picture& picture,
                          const PictureOrigin& origin)
try {
    WriterOptions options{.emptyAsEmptyFile = true};
    // A picture of a file is answerable to that file's bytes: 54 bytes of
    // BMP don't become a gigabyte of STR.
    if (!origin.file.empty())
        options.source = WriterOptions::Source{origin.file, origin.fileBytes};
    const std::unique_ptr<PictureWriter> writer =
        createWriter(command.kind, file, picture.width(), picture.height(), options);
    const Warnings warned = warningsOfSave(command, file, picture, *writer);
    writeWholePicture(picture, *writer);
    // What the file now holds, as its writer wrote it: an STR file is 640
    // wide whatever the picture's width; then what strconv would warn of.
    std::string said = uiText(command.saved, {fileNameOf(file), std::to_string(writer->width()),
                                              std::to_string(writer->height()), pixelFormName(writer->form())});
    for (std::string text : warned.texts()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        said += ". " + text;
    }
    return said;
} catch (const Error& e) {
    // Every failure names its file, for the box to tell.
    throw e.on(file);
}

void Session::showEdited(Picture picture)
{
    picture_ = std::move(picture);
    // The window wrote it: the file now holds what is shown.
    if (!readMark_.isEmpty())
        readMark_ = ReadMark(readMark_.file(), picture_);
}

namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code failed;
    return std::filesystem::equivalent(a, b, failed);
}

std::string number(int value)
{
    return std::to_string(value);
}

}  // namespace

std::optional<std::string> Session::questionBeforeWrite(const std::filesystem::path& file,
                                                        std::optional<int> page) const
{
    if (readMark_.isEmpty() || !sameFile(file, readMark_.file()) || readMark_.looksAsRead())
        return std::nullopt;
    Picture now;
    try {
        now = readWholePicture(*openReader(FileKind::wad, file));
    } catch (const std::exception&) {
        // A file that can't be read now: the write says what is wrong.
        return std::nullopt;
    }
    if (readMark_.sameBlock(now))
        return std::nullopt;
    const std::string name = fileNameOf(file);
    if (!page)
        return uiText(STRVIEW_TEXT("%1 has changed on disk since it was opened: another program has written into "
                                   "it. Save in WAD writes the shown picture over the whole block, and what the "
                                   "other program wrote into the block is lost.\n\nSave in WAD anyway?"),
                      {name});
    // A block of another size: the page write refuses it, saying so.
    if (now.width() != picture_.width() || now.height() != picture_.height() || now.form() != picture_.form())
        return std::nullopt;
    const int first = firstRowOfPage(*page);
    const int rows = rowsOfPage(*page, now.height());
    bool pageChanged = false;
    for (int y = first; y < first + rows && !pageChanged; ++y)
        pageChanged = std::memcmp(now.row(y), picture_.row(y), now.rowBytes()) != 0;
    if (pageChanged)
        return uiText(STRVIEW_TEXT("%1 has changed on disk since it was opened, page %2 too. Writing page %2 "
                                   "replaces what another program wrote into that page; the other pages keep what "
                                   "the file holds now.\n\nWrite page %2 anyway?"),
                      {name, number(*page)});
    return uiText(STRVIEW_TEXT("%1 has changed on disk since it was opened, in other pages than page %2. Writing "
                               "page %2 changes that page only and keeps what the file holds now in the others, "
                               "which the window then shows.\n\nWrite page %2?"),
                  {name, number(*page)});
}

void Session::wroteShown(const std::filesystem::path& file)
{
    if (!readMark_.isEmpty() && sameFile(file, readMark_.file()))
        readMark_ = ReadMark(readMark_.file(), picture_);
}

void Session::rememberOpened(const OpenRequest& request)
{
    if (request.command)
        folders_.chosen(*request.command->dialog, request.file);
    else
        folders_.chosenElsewhere(request.file);
}

}  // namespace strview
