// SPDX-License-Identifier: MIT
#include "viewer/save_checks.h"

#include "core/errors.h"
#include "formats/registry.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

namespace strview {

namespace {

// The menu item's caption as it reads, without its access key's mark.
std::string captionOf(const Command& command)
{
    // Unlike commandNameOf, this keeps the caption's dots.
    std::string caption = uiText(command.caption);
    std::erase(caption, '&');
    return caption;
}

}  // namespace

std::optional<std::string> otherExtensionQuestion(const Command& command, const std::filesystem::path& file,
                                                  bool exists)
{
    const std::optional<FileKind> named = kindOfName(file);
    // The test for no kind stands before the dereference it guards. With a command that writes
    // STR, picture.bmp goes on to the question, while picture.str and a name of no known kind
    // return here.
    if (command.opens || command.kind == FileKind::wad || !named || *named == command.kind)
        return std::nullopt;
    const std::string name = fileNameOf(file), namedAs = aFileOf(*named), caption = captionOf(command),
                      written = aFileOf(command.kind);
    return exists ? uiText(STRVIEW_TEXT("%1 is named as %2, but %3 writes %4. Replace %1 with %4?"),
                           {name, namedAs, caption, written})
                  : uiText(STRVIEW_TEXT("%1 is named as %2, but %3 writes %4. Write %4 named %1?"),
                           {name, namedAs, caption, written});
}

// The handler spans the whole body, so an Error from opening the WAD, like those thrown here,
// leaves with the file's name attached.
void checkFitsWadBlock(const std::filesystem::path& wad, const Picture& picture)
try {
    // Tested first, so that an empty picture is refused without opening the WAD.
    if (picture.isEmpty())
        throw Error(Fault::noPicture, wad);
    const PictureInfo block = openReader(FileKind::wad, wad)->info();
    // Both sides must match, not the pixel count: 128 x 256 does not fit a block of 256 x 128.
    if (picture.width() != block.width || picture.height() != block.height)
        throw Error::wadMismatch(wad, picture.width(), picture.height(), block.width, block.height);
} catch (const Error& e) {
    throw e.on(wad);
}

std::string saveInWadQuestion(const std::filesystem::path& wad)
{
    return uiText(STRVIEW_TEXT("Write the shown picture over the pixel block of %1? Nothing else in the file changes."),
                  {fileNameOf(wad)});
}

}  // namespace strview
