// SPDX-License-Identifier: MIT
#include "viewer/editor_round_trip.h"

#include "core/errors.h"
#include "formats/registry.h"
#include "formats/texture_pages.h"
#include "viewer/page_edits.h"
#include "viewer/page_selection.h"
#include "viewer/recorded_write.h"
#include "viewer/session.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <exception>

namespace strview {

namespace {

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

}  // namespace

// The page counts only where the picture is a stack of pages; otherwise the target is the whole
// picture, even when a page number was given. With no file shown, the kind falls back to str.
EditTarget editTargetOf(const Session& session, std::optional<int> page)
{
    const PictureOrigin& origin = session.origin();
    const Picture& shown = session.picture();
    const FileKind kind = session.shownFile() ? session.shownFile()->kind : FileKind::str;
    // The size is fixed here, when the editing starts, and look() later holds each save to it. The
    // block's full height goes along because the page's name and its size check need it.
    if (page && origin.stackedPages)
        return EditTarget{
            origin.file,   FileKind::wad, page, std::min(shown.width(), kPageSide), rowsOfPage(*page, shown.height()),
            shown.height()};
    return EditTarget{origin.file, kind, std::nullopt, shown.width(), shown.height()};
}

std::filesystem::path editedFileName(const EditTarget& target)
{
    if (target.page)
        return exportedPageName(target.file, *target.page, target.blockRows).filename().replace_extension(".png");
    return target.file.filename().replace_extension(".png");
}

// Nothing counts as taken yet, so until writeOut() has run, look() reads whatever it finds under
// the name.
EditorRoundTrip::EditorRoundTrip(EditTarget target, std::filesystem::path png)
    : target_(std::move(target)),
      png_(std::move(png))
{
}

std::string EditorRoundTrip::commandName() const
{
    return uiText(target_.page ? STRVIEW_TEXT("Edit Page in Image Editor")
                               : STRVIEW_TEXT("Edit Picture in Image Editor"));
}

void EditorRoundTrip::writeOut(const Session& session)
{
    if (target_.page)
        writePicture(FileKind::png, png_, pictureOfPage(session.picture(), *target_.page));
    else
        writePicture(FileKind::png, png_, session.picture());
    // Stamped after the write, so that look() finds our own PNG file unchanged; a stamp from
    // before it would make the file written here pass for a save from the editor.
    taken_ = stampOf(png_);
    settling_.reset();
}

EditorRoundTrip::Look EditorRoundTrip::look()
{
    // The file system's clock, because the settling subtracts the file's modification time from
    // this value.
    return look(std::filesystem::file_time_type::clock::now());
}

EditorRoundTrip::Look EditorRoundTrip::look(std::filesystem::file_time_type now)
{
    const FileStamp before = stampOf(png_);
    // While a save is held back, even a stamp equal to the last one taken goes through the read
    // and the judging, since only the judging ends the wait.
    if (taken_ && *taken_ == before && !settling_.isWaiting())
        return {};
    Picture picture;
    std::exception_ptr unreadable;
    try {
        picture = readPicture(FileKind::png, png_).picture;
    } catch (const std::exception&) {
        // Most often a save caught half-way: held back below.
        unreadable = std::current_exception();
    }
    // The stamps on either side of the read show whether the file changed under it; the picture
    // could then be part old and part new.
    const FileStamp after = stampOf(png_);
    // An unreadable file counts as one of no rows. Say a broken PNG was written at second 10:
    // looks at 10.5 and 11 wait, and one at 12 with the same stamp gets through, so that its error
    // is raised below. A readable file whose stamps agree passes at once.
    if (settling_.judge(before, after, unreadable ? 0 : picture.height(), now) == FollowSettling::Verdict::wait)
        return Look{Verdict::waiting, {}};
    // Noted before anything below can throw, so that a refused save raises once and is then
    // unchanged until the editor writes again.
    taken_ = after;
    if (unreadable)
        std::rethrow_exception(unreadable);
    if (picture.width() != target_.width || picture.height() != target_.height) {
        // A page has its own check, which can explain the size in terms of its block; if that
        // returns, the general refusal below still follows, so no picture of another size gets
        // past here.
        if (target_.page)
            requirePageSize(png_, picture.width(), picture.height(), *target_.page, target_.blockRows, target_.file);
        throw Error::notice(png_, uiText(STRVIEW_TEXT("%1 is %2 x %3 pixels, but %4 holds %5 x %6"),
                                         {fileNameOf(png_), number(picture.width()), number(picture.height()),
                                          fileNameOf(target_.file), number(target_.width), number(target_.height)}));
    }
    return Look{Verdict::taken, std::move(picture)};
}

std::string EditorRoundTrip::putBack(Session& session, UndoHistory& history, const Picture& picture) const
{
    const std::filesystem::path& file = target_.file;
    const bool shown = session.shownFile() && session.origin().file == file;
    if (target_.page) {
        // Opened before the recorded write starts, because putPagePicture works on the session and
        // the session must hold this WAD by then. If opening throws, no write has begun.
        if (!shown)
            session.open(OpenRequest{FileKind::wad, openerOf(FileKind::wad), file});
        const int page = *target_.page;
        return recordedWrite(history, file, commandName(), pageWhat(file, page), [&] {
            putPagePicture(session, page, picture, png_);
            return uiText(STRVIEW_TEXT("Page %1 of %2 put back from the image editor"),
                          {number(page), fileNameOf(file)});
        });
    }
    // Settled before the file is written: a file already shown is opened again by the request that
    // showed it, any other by its kind's usual opener.
    const OpenRequest again = shown ? *session.shownFile() : OpenRequest{target_.kind, openerOf(target_.kind), file};
    std::string said = recordedWrite(history, file, commandName(), wholeFileWhat(file), [&] {
        writePicture(target_.kind, file, picture);
        return uiText(STRVIEW_TEXT("%1 put back from the image editor"), {fileNameOf(file)});
    });
    // Written and kept as a step, whether or not it then opens.
    session.open(again);
    return said;
}

std::string editingText(const EditTarget& target)
{
    if (target.page)
        return uiText(STRVIEW_TEXT("Page %1 of %2 is open in the image editor: each save there comes back into it"),
                      {number(*target.page), fileNameOf(target.file)});
    return uiText(STRVIEW_TEXT("%1 is open in the image editor: each save there comes back into it"),
                  {fileNameOf(target.file)});
}

std::string editorNotStartedText(std::string_view commandLine)
{
    return uiText(STRVIEW_TEXT("The image editor \"%1\" could not be started; choose another with Edit, Choose "
                               "Image Editor"),
                  {commandLine});
}

std::string noEditorText()
{
    return uiText(
        STRVIEW_TEXT("No program opens PNG files on this desktop; choose one with Edit, Choose Image "
                     "Editor"));
}

std::string chooseEditorTitle()
{
    return uiText(STRVIEW_TEXT("Choose Image Editor"));
}

std::string chooseEditorQuestion()
{
    return uiText(
        STRVIEW_TEXT("The image editor's command line (the PNG file's name goes after it),\n"
                     "or nothing for the desktop's program for PNG files:"));
}

}  // namespace strview
