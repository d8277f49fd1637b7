#include "formats/file_kind.h"

#include "core/path_text.h"
#include "formats/registry.h"

#include <algorithm>
#include <array>
#include <string>

namespace strview {

namespace {

constexpr std::array<std::pair<std::string_view, FileKind>, 4> kKinds{{
    {"str", FileKind::str},
    {"wad", FileKind::wad},
    {"bmp", FileKind::bmp},
    {"png", FileKind::png},
}};

}  // namespace

std::optional<FileKind> kindOfWord(std::string_view word)
{
    std::string lower(word);
    // Folds ASCII letters only, so the result does not depend on the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (const auto& [name, kind] : kKinds)
        if (lower == name)
            return kind;
    return std::nullopt;
}

std::optional<FileKind> kindOfName(const std::filesystem::path& path)
{
    const std::string extension = utf8Name(path.extension());
    if (extension.size() < 2)
        return std::nullopt;
    return kindOfWord(std::string_view(extension).substr(1));
}

std::optional<FileKind> kindOfBytes(ByteSource& source)
{
    // Each format tells of its own bytes; a mark (PNG's signature, BMP's
    // "BM") says more than a WAD table's fit, so the marks are asked first.
    for (const FileKind kind : {FileKind::png, FileKind::bmp, FileKind::wad, FileKind::str})
        if (sniff(kind, source) == Sniffed::yes)
            return kind;
    return std::nullopt;
}

std::string_view extensionOf(FileKind kind)
{
    for (const auto& [name, k] : kKinds)
        if (k == kind)
            return name;
    // A kind not in the table gives an empty view.
    return {};
}

}  // namespace strview
