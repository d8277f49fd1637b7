/*
 * Tells which kind of file something is, from a word, a path's extension or the leading bytes. One
 * table pairs lower-case words with kinds and serves lookups in both directions. A path is reduced
 * to its extension and looked up as a word, while bytes are tested against each format's layout
 * and never yield the str kind.
 */
#include "formats/file_kind.h"

#include "core/little_endian.h"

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
    const std::string extension = path.extension().string();
    // A name ending in a bare dot has the extension ".", which leaves no word to look up.
    if (extension.size() < 2)
        return std::nullopt;
    return kindOfWord(std::string_view(extension).substr(1));
}

std::optional<FileKind> kindOfBytes(ByteSource& source)
{
    // 18 bytes reach just past the 32-bit header size at offset 14 of a BMP.
    std::array<std::uint8_t, 18> head{};
    const std::size_t got = source.copy(0, head.data(), head.size());
    constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin()))
        return FileKind::png;
    if (got >= 18 && head[0] == 'B' && head[1] == 'M') {
        switch (load32(head.data() + 14)) {
        case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: return FileKind::bmp;
        default: break;
        }
    }
    // 12 + 8N + S in 64 bits: N and S are below 2^32, so the sum stays below 2^36.
    if (got >= 8) {
        const std::uint64_t entries = load32(head.data() + 4);
        const std::uint64_t sizeAt = 8 + 8 * entries;
        std::array<std::uint8_t, 4> sizeBytes{};
        if (sizeAt + 4 <= source.size() && source.copy(sizeAt, sizeBytes.data(), 4) == 4) {
            const std::uint64_t blockSize = load32(sizeBytes.data());
            // With 2 entries the size lies at 24, so a block of 768 needs a source of exactly 796
            // bytes. Without the zero test, 12 zero bytes would pass.
            if (blockSize > 0 && blockSize % 768 == 0 && sizeAt + 4 + blockSize == source.size())
                return FileKind::wad;
        }
    }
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
