// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the WAD reader (from memory, bands in an order of
// its own) and to Open WAD and Save in WAD as a file, and checks each outcome
// against a walk of the same bytes in memory: a picture that opens is saved
// back and must leave the file byte for byte as it was, a one-row picture may
// change the file only where a block of one row lies, and no save leaves a
// scratch file behind.
#include "formats/wad/wad_file.h"
#include "formats/registry.h"

#include "fuzz_scratch.h"

#include "core/byte_source.h"
#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = makeScratchFolder("wad");
    return folder;
}

void writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t load32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The block, worked out from the bytes alone. headerRows is -1 where the
// header runs past the end; rows also where the rows do.
struct Expected {
    long long headerRows = -1;
    long long rows = -1;
    std::size_t blockOffset = 0;
};

Expected expectedBlock(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return {};
    const unsigned long long sizeField = 8ull + 8ull * load32(data + 4);
    if (sizeField + 4 > size)
        return {};
    const unsigned long long rows = load32(data + sizeField) / 768;
    const auto offset = static_cast<std::size_t>(sizeField + 4);
    return {static_cast<long long>(rows), offset + rows * 768 <= size ? static_cast<long long>(rows) : -1, offset};
}

// Rows read from memory as the header promises, bottom band first, then the
// rest from the top, each band's red and blue exchanged.
void readFromMemory(const std::uint8_t* data, std::size_t size, const Expected& expected)
{
    std::unique_ptr<strview::WadReader> reader;
    try {
        reader = strview::openWadReader(std::make_unique<strview::MemorySource>(std::span(data, size)));
    } catch (const strview::Error&) {
        if (expected.rows >= 0)
            __builtin_trap();
        return;
    }
    const strview::WadBlock& block = reader->block();
    if (expected.rows < 0 || reader->info().height != expected.rows || reader->info().width != 256 ||
        block.offset != expected.blockOffset || block.entryCount != load32(data + 4))
        __builtin_trap();
    const int height = reader->info().height;
    const int bottom = std::min(height, 3);
    std::vector<std::uint8_t> rows(768 * static_cast<std::size_t>(std::max(bottom, height - bottom)));
    const auto check = [&](int top, int count) {
        reader->readRows(top, count, rows.data(), 768);
        const std::uint8_t* file = data + expected.blockOffset + 768 * static_cast<std::size_t>(top);
        for (std::size_t i = 0; i < 768 * static_cast<std::size_t>(count); i += 3)
            if (rows[i] != file[i + 2] || rows[i + 1] != file[i + 1] || rows[i + 2] != file[i])
                __builtin_trap();
    };
    check(height - bottom, bottom);
    check(0, height - bottom);
}

// Nothing but the file itself in the scratch folder after a save.
void requireNoScratchFile()
{
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder()))
        if (entry.path().filename() != "in.wad")
            __builtin_trap();
}

// A one-row white picture goes only into a block of one row that the file
// holds; anything else must leave the file as it was.
void saveOneRow(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size, const Expected& expected)
{
    std::vector<std::uint8_t> want(data, data + size);
    bool written = true;
    try {
        strview::writePicture(strview::FileKind::wad, path,
                              strview::Picture::blank(strview::PixelForm::bgr24(), 256, 1));
    } catch (const strview::Error&) {
        written = false;
    }
    if (written != (expected.rows == 1))
        __builtin_trap();
    if (written) {
        std::fill_n(want.begin() + static_cast<std::ptrdiff_t>(expected.blockOffset), 768, 0xFF);
    }
    if (readBytes(path) != want)
        __builtin_trap();
    requireNoScratchFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = scratchFolder() / "in.wad";
    writeBytes(path, data, size);
    const Expected expected = expectedBlock(data, size);
    readFromMemory(data, size, expected);
    try {
        const strview::Picture picture = strview::readPicture(strview::FileKind::wad, path).picture;
        if (expected.rows < 0 || picture.width() != 256 || picture.height() != expected.rows)
            __builtin_trap();
        const std::uint8_t* block = data + expected.blockOffset;
        const std::uint8_t* bits = picture.bits();
        for (std::size_t i = 0; i < picture.byteCount(); i += 3)
            if (bits[i] != block[i + 2] || bits[i + 1] != block[i + 1] || bits[i + 2] != block[i])
                __builtin_trap();
        if (picture.isEmpty()) {
            // No output takes an empty picture: refused, the file untouched.
            try {
                strview::writePicture(strview::FileKind::wad, path, picture);
                __builtin_trap();
            } catch (const strview::Error& e) {
                if (e.kind() != strview::Fault::noPicture)
                    __builtin_trap();
            }
        } else {
            strview::writePicture(strview::FileKind::wad, path, picture);
        }
        const std::vector<std::uint8_t> after = readBytes(path);
        if (after.size() != size || !std::equal(after.begin(), after.end(), data))
            __builtin_trap();
        requireNoScratchFile();
    } catch (const strview::Error&) {
        if (expected.rows >= 0)
            __builtin_trap();
    }
    saveOneRow(path, data, size, expected);
    return 0;
}
