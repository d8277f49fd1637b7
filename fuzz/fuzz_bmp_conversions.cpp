// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a BMP file to strconv's conversions to STR and to
// BMP, the BMP reader piped into the writer a band (or, for rows longer than
// a band, a piece of a row) at a time, and checks them against the window's
// way: open the whole picture, save it. Both must write the same bytes, or
// fail with the same message.
#include "convert/conversion.h"

#include "core/errors.h"
#include "formats/bmp/bmp_file.h"
#include "formats/registry.h"
#include "fuzz_scratch.h"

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
    static const std::filesystem::path folder = makeScratchFolder("bmp-str");
    return folder;
}

struct Outcome {
    bool written = false;
    std::vector<char> bytes;
    std::string message;
};

template <typename Convert>
Outcome outcomeOf(Convert convert, const std::filesystem::path& out)
{
    std::error_code ec;
    std::filesystem::remove(out, ec);
    try {
        convert();
    } catch (const strview::Error& e) {
        return {false, {}, e.what()};
    }
    std::ifstream in(out, std::ios::binary);
    return {true, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, {}};
}

// An STR file takes 1280 bytes a row whatever the picture's width, and a
// picture whose rows are missing still opens, so a 60-byte input can ask for
// gigabytes of output. Rows past this many are left untried.
constexpr std::int64_t kMaxRows = 4096;

std::int64_t claimedRows(const std::uint8_t* data, std::size_t size)
{
    if (size < 26)
        return 0;
    const std::uint32_t headerSize = data[14] | (data[15] << 8) | (data[16] << 16) | (std::uint32_t{data[17]} << 24);
    if (headerSize == 12)
        return data[20] | (data[21] << 8);
    const auto height =
        static_cast<std::int32_t>(data[22] | (data[23] << 8) | (data[24] << 16) | (std::uint32_t{data[25]} << 24));
    return height < 0 ? -std::int64_t{height} : height;
}

// The window's way holds the whole picture: pictures larger than this are
// left to fuzz_bmp, which reads them in bands.
constexpr std::size_t kMaxPictureBytes = 64u << 20;
// A BMP written holds 24 bits a pixel, whatever the input's depth, twice a
// run: larger ones would slow the run down a hundredfold. This still takes
// a few rows longer than a band, which go in pieces.
constexpr std::size_t kMaxWrittenBytes = 4u << 20;

struct Sizes {
    bool tooLargeToHold = false;
    bool tooLargeToWrite = false;
};

Sizes sizesOf(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto reader = strview::openBmpReader(std::make_unique<strview::MemorySource>(std::span(data, size)));
        const strview::PictureInfo& info = reader->info();
        const auto height = static_cast<std::size_t>(info.height);
        return {strview::paddedRowBytes(info.form.bitsPerPixel, info.width) * height > kMaxPictureBytes,
                strview::paddedRowBytes(24, info.width) * height > kMaxWrittenBytes};
    } catch (const strview::Error&) {
        return {};  // refused alike both ways, from its header alone
    }
}

// strconv's way and the window's into the same kind of file.
void compare(const std::filesystem::path& in, strview::FileKind kind, const char* extension)
{
    const auto streamed = scratchFolder() / (std::string("streamed.") + extension);
    const auto whole = scratchFolder() / (std::string("whole.") + extension);
    // The pixel budget refuses a picture far larger than its file before
    // either way starts; here the two ways are compared on what they write,
    // so it is lifted for both.
    strview::ConversionOptions options;
    options.anySize = true;
    const strview::ReaderOptions readAnySize{.anySize = true};
    const Outcome a = outcomeOf(
        [&] {
            strview::convertFile({in, strview::FileKind::bmp}, {streamed, kind}, options);
        },
        streamed);
    const Outcome b = outcomeOf(
        [&] {
            strview::writePicture(kind, whole, strview::readPicture(strview::FileKind::bmp, in, readAnySize).picture);
        },
        whole);
    if (a.written != b.written || a.message != b.message || a.bytes != b.bytes)
        __builtin_trap();
    // The folder may be on a memory file system: nothing is left in it.
    std::error_code ignored;
    for (const auto& file : {streamed, whole})
        std::filesystem::remove(file, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sizes sizes = sizesOf(data, size);
    if (claimedRows(data, size) > kMaxRows || sizes.tooLargeToHold)
        return 0;
    const auto in = scratchFolder() / "in.bmp";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    compare(in, strview::FileKind::str, "str");
    if (!sizes.tooLargeToWrite)
        compare(in, strview::FileKind::bmp, "bmp");
    std::error_code ignored;
    std::filesystem::remove(in, ignored);
    return 0;
}
