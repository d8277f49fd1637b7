#include "viewer/session.h"

#include "core/byte_source.h"
#include "core/file.h"
#include "formats/transfer.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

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

Session::Read Session::read(const OpenRequest& request)
{
    const bool byContent = request.command && request.command->id == CommandId::openBitmap;
    BudgetedPicture read = readWithinBudget(byContent ? kindForOpenBitmap(request.file) : request.kind, request.file);
    const bool tellsOffset = request.command && request.command->tellsOffset;
    return Read{std::move(read.opened.picture),
                PictureOrigin{request.file, tellsOffset ? read.opened.info.stored : std::nullopt,
                              request.command && request.command->stacksPages, read.fileBytes}};
}

void Session::take(Read read, const OpenRequest& request)
{
    picture_ = std::move(read.picture);
    origin_ = std::move(read.origin);
    shown_ = request;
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
{
    WriterOptions options{.emptyAsEmptyFile = true};
    // A picture of a file is answerable to that file's bytes: 54 bytes of
    // BMP don't become a gigabyte of STR.
    if (!origin.file.empty())
        options.source = WriterOptions::Source{origin.file, origin.fileBytes};
    const std::unique_ptr<PictureWriter> writer =
        createWriter(command.kind, file, picture.width(), picture.height(), options);
    writeWholePicture(picture, *writer);
    // What the file now holds, as its writer wrote it: an STR file is 640
    // wide whatever the picture's width.
    return uiText(command.saved, {fileNameOf(file), std::to_string(writer->width()),
                                  std::to_string(writer->height()), pixelFormName(writer->form())});
}

void Session::rememberOpened(const OpenRequest& request)
{
    if (request.command)
        folders_.chosen(*request.command->dialog, request.file);
    else
        folders_.chosenElsewhere(request.file);
}

}  // namespace strview
