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

std::string failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const Error& e) {
        if ((e.kind() == Fault::wadMismatch || e.kind() == Fault::pageMismatch) && !e.path().empty())
            return uiText(STRVIEW_TEXT("%1: %2"), {fileNameOf(e.path()), e.what()});
        return e.what();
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
