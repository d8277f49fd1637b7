// Feeds arbitrary bytes to Open WAD and Save in WAD as a file and checks each
// outcome against a walk of the same bytes in memory: a picture that opens is
// saved back and must leave the file byte for byte as it was, and a one-row
// picture may change the file only where a block of one row lies.
#include "formats/wad/wad_file.h"

#include "fuzz_scratch.h"

#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A one-row white picture goes only into a block of one row; anything else
// must leave the file as it was.
void saveOneRow(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size, const Expected& expected)
{
    std::vector<std::uint8_t> want(data, data + size);
    bool written = true;
    try {
        strview::writeIntoWadFile(path, strview::TBitmap::blank(strview::PixelForm::bgr24(), 256, 1));
    } catch (const strview::Error&) {
        written = false;
    }
    if (written != (expected.headerRows == 1))
        __builtin_trap();
    if (written) {
        want.resize(std::max(size, expected.blockOffset + 768));
        std::fill_n(want.begin() + static_cast<std::ptrdiff_t>(expected.blockOffset), 768, 0xFF);
    }
    if (readBytes(path) != want)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = scratchFolder() / "in.wad";
    writeBytes(path, data, size);
    const Expected expected = expectedBlock(data, size);
    try {
        const strview::TBitmap picture = strview::readWadFile(path);
        if (expected.rows < 0 || picture.width() != 256 || picture.height() != expected.rows)
            __builtin_trap();
        const std::uint8_t* block = data + expected.blockOffset;
        const std::uint8_t* bits = picture.bits();
        for (std::size_t i = 0; i < picture.byteCount(); i += 3)
            if (bits[i] != block[i + 2] || bits[i + 1] != block[i + 1] || bits[i + 2] != block[i])
                __builtin_trap();
        strview::writeIntoWadFile(path, picture);
        const std::vector<std::uint8_t> after = readBytes(path);
        if (after.size() != size || !std::equal(after.begin(), after.end(), data))
            __builtin_trap();
    } catch (const strview::Error&) {
        if (expected.rows >= 0)
            __builtin_trap();
    }
    saveOneRow(path, data, size, expected);
    return 0;
}
