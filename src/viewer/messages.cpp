// SPDX-License-Identifier: MIT
#include "viewer/messages.h"

#include "core/errors.h"
#include "viewer/text.h"
#include "viewer/utf8_path.h"

#include <cctype>
#include <new>

namespace strview {

std::string applicationTitle(const std::filesystem::path& programFile)
{
    std::string name = fileNameOf(programFile);
    name = name.substr(0, name.find('.'));
    // The rest in lower case: ASCII letters only, as a file name's other
    // characters have no case the title could change safely byte by byte.
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

std::string withFullStop(std::string_view message)
{
    std::string shown(message);
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

std::string titleWithFile(const std::filesystem::path& shown, std::string_view applicationTitle)
{
    return fileNameOf(shown) + " - " + std::string(applicationTitle);
}

namespace {

bool isIoFailure(const Error& e)
{
    return e.kind() == Fault::io || e.kind() == Fault::cannotOpen || e.kind() == Fault::cannotCreate ||
           e.kind() == Fault::streamRead || e.kind() == Fault::streamWrite;
}

// Whether a failure's message leaves its file unnamed, where the box should
// name it. The window's messages of old stand as they always have ("File
// not found", "Bitmap image is not valid", the graphics and memory errors),
// and a notice names its files in its own words; every other message is
// told with the file's name first ("level.wad: File too large").
bool namesNoFile(const Error& e)
{
    switch (e.kind()) {
    case Fault::io: {
        const int code = e.code();
        return code == io_code::inUse || code == io_code::beingWritten || code == io_code::fileTooLarge;
    }
    case Fault::pngNotValid:
    case Fault::tooLarge:
    case Fault::overBudget:
    case Fault::wadMismatch:
    case Fault::pageMismatch: return true;
    case Fault::refused: return e.refusal() != Refusal::notice;
    default: return false;
    }
}

}  // namespace

std::string failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const Error& e) {
        if (e.path().empty() || !namesNoFile(e))
            return e.what();
        // Another program at the file is a sentence about the file.
        if (isIoFailure(e) && e.code() == io_code::inUse)
            return uiText(STRVIEW_TEXT("%1 is in use by another program"), {fileNameOf(e.path())});
        if (isIoFailure(e) && e.code() == io_code::beingWritten)
            return uiText(STRVIEW_TEXT("%1 is being written by another program"), {fileNameOf(e.path())});
        return uiText(STRVIEW_TEXT("%1: %2"), {fileNameOf(e.path()), e.what()});
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string dropRefusedText()
{
    return uiText(STRVIEW_TEXT("strview opens .str, .wad, .bmp and .png files; drop one file at a time"));
}

std::string namedRefusedText(const std::filesystem::path& named)
{
    return uiText(STRVIEW_TEXT("Cannot open %1: strview opens .str, .wad, .bmp and .png files"), {utf8Name(named)});
}

std::string namedFailedPrefix(const std::filesystem::path& named)
{
    return uiText(STRVIEW_TEXT("Cannot open %1: "), {utf8Name(named)});
}

std::string notReloadedText(const std::filesystem::path& file, std::string_view failure)
{
    return uiText(STRVIEW_TEXT("Not reloaded: %1: %2"), {fileNameOf(file), withFullStop(failure)});
}

std::string waitingForFileText(const std::filesystem::path& file)
{
    return uiText(STRVIEW_TEXT("Waiting for %1 to be written whole"), {fileNameOf(file)});
}

std::string fillTheWindowHint()
{
    return uiText(STRVIEW_TEXT("W: let the view fill the window"));
}

}  // namespace strview
