// SPDX-License-Identifier: MIT
#pragma once
// The files both viewer plug-in tests open: made byte by byte, and what our
// own reader makes of them, which a plug-in must show pixel for pixel.

#include "core/errors.h"
#include "formats/registry.h"
#include "picture_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace strview::test {

struct ViewerCase {
    std::string name;
    fixture::Bytes bytes;
};

inline std::vector<ViewerCase> viewerCases()
{
    return {
        {"title.str", fixture::strFile(480, 100)},
        {"odd.STR", fixture::strFile(3)},
        {"level.wad", fixture::wadFile(5, 300, 100, 50)},
    };
}

// 62 bytes of BMP claiming 18918 x 18918 pixels.
inline fixture::Bytes squareBomb()
{
    return fixture::Bmp{.width = 18918,
                        .height = 18918,
                        .bitsPerPixel = 8,
                        .coloursUsed = 2,
                        .palette = fixture::colourTable({{40, 80, 160}, {0, 0, 0}})}
        .build();
}

// Files every plug-in must refuse without a crash, and without taking the
// memory their headers claim.
inline std::vector<ViewerCase> hostileCases()
{
    return {
        {"empty.str", {}},
        {"short.str", fixture::Bytes(1279)},
        {"claims-4gb.wad", fixture::Wad{.blockSize = 0xFFFFFFFF, .block = fixture::Bytes(768)}.build()},
        {"huge-table.wad", fixture::Wad{.entryCount = 0x1FFFFFFF}.build()},
        {"cut-header.wad", fixture::Bytes{1, 2, 3, 4, 5}},
    };
}

// The shapes strconv refuses as far larger than their files (a few dozen
// bytes of BMP claiming hundreds of millions of pixels), under the names of
// the kinds the plug-ins read. A host that tells files by their bytes
// (gdk-pixbuf) takes them to its own BMP reader, so only hosts that go by the
// name (Qt's reader, the thumbnailer, GIMP) give them to ours.
inline std::vector<ViewerCase> budgetShapes()
{
    return {
        {"square-bomb.str", squareBomb()},
        {"square-bomb.wad", squareBomb()},
        {"thin-bomb.str", fixture::Bmp{.width = 1, .height = 838860}.build()},
        {"thin-bomb.wad", fixture::Bmp{.width = 1, .height = 838860}.build()},
    };
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "strview-plugin-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path write(const ViewerCase& c) const
    {
        const auto file = path_ / c.name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        return file;
    }
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// Names that lead to far more than a file's few bytes: a device behind a
// picture's name, and a sparse STR file of 1 GiB, whose picture in red,
// green and blue is more than the window holds. Every plug-in refuses them
// before it reads much.
inline std::vector<std::filesystem::path> hostileNames(const ScratchFolder& folder)
{
    const auto zero = folder.path() / "zero.str";
    std::filesystem::create_symlink("/dev/zero", zero);
    const auto sparse = folder.write({"sparse.str", {}});
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    return {zero, sparse};
}

inline FileKind kindOfCase(const std::filesystem::path& path)
{
    return *kindOfName(path);
}

}  // namespace strview::test
