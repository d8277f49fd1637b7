#include "viewer/session.h"

#include "core/byte_source.h"
#include "core/file.h"
#include "core/pixel_budget.h"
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

// The picture of a file, read straight into its memory. A file of a few bytes
// that claims hundreds of millions of pixels is refused before that memory is
// taken, as strconv and the plug-ins refuse it.
OpenedPicture readWithinBudget(FileKind kind, const std::filesystem::path& file)
{
    const std::unique_ptr<PictureReader> reader = openReader(kind, file);
    const PictureInfo& info = reader->info();
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(file, failed);
    if (!failed)
        requirePixelBudget(info.width, info.height, bytes, file);
    Picture picture = readWholePicture(*reader);
    return {std::move(picture), info};
}

}  // namespace

Session::Read Session::read(const OpenRequest& request)
{
    const bool byContent = request.command && request.command->id == CommandId::openBitmap;
    OpenedPicture opened = readWithinBudget(byContent ? kindForOpenBitmap(request.file) : request.kind, request.file);
    const bool tellsOffset = request.command && request.command->tellsOffset;
    return Read{std::move(opened.picture), PictureOrigin{request.file, tellsOffset ? opened.info.stored : std::nullopt,
                                                         request.command && request.command->stacksPages}};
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

std::string Session::save(const Command& command, const std::filesystem::path& file, const Picture& picture)
{
    const std::unique_ptr<PictureWriter> writer =
        createWriter(command.kind, file, picture.width(), picture.height(), WriterOptions{.emptyAsEmptyFile = true});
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
