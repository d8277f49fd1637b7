#include "viewer/session.h"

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

void Session::open(const OpenRequest& request)
{
    OpenedPicture opened = readPicture(request.kind, request.file);
    const bool tellsOffset = request.command && request.command->tellsOffset;
    PictureOrigin origin{request.file, tellsOffset ? opened.info.stored : std::nullopt,
                         request.command && request.command->stacksPages};
    // Nothing can fail from here on.
    picture_ = std::move(opened.picture);
    origin_ = std::move(origin);
    shown_ = request;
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
