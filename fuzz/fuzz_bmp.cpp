// Feeds arbitrary bytes to the BMP reader, from memory and from a file, and
// checks that both agree; a picture that opens is saved and opened again,
// which must give back its 24-bit copy. Saving flushes the file to disk;
// with TMPDIR on a tmpfs (/dev/shm) the runs go several times faster.
#include "formats/bmp/bmp_file.h"

#include "fuzz_scratch.h"

#include "core/draw.h"
#include "core/errors.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = makeScratchFolder("bmp");
    return folder;
}

struct Outcome {
    std::optional<strview::TBitmap> picture;
    std::string message;
};

template <typename Open>
Outcome attempt(Open open)
{
    try {
        return {open(), {}};
    } catch (const strview::Error& e) {
        return {std::nullopt, e.what()};
    }
}

bool samePicture(const strview::TBitmap& a, const strview::TBitmap& b)
{
    return a.form() == b.form() && a.width() == b.width() && a.height() == b.height() &&
           a.byteCount() == b.byteCount() && (a.byteCount() == 0 || std::memcmp(a.bits(), b.bits(), a.byteCount()) == 0);
}

// Headers that ask for more pixels than this are passed over: the reader
// takes the same road for them, only each run would fill hundreds of
// megabytes and the fuzzer would crawl. The tests open pictures that large.
constexpr std::uint64_t kMaxFuzzPixels = 1u << 20;

std::uint64_t field(const std::uint8_t* data, std::size_t size, std::size_t at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (at + i < size ? data[at + i] : 0);
    return v;
}

// Width x height as the header gives them, before the reader has checked anything.
std::uint64_t askedPixels(const std::uint8_t* data, std::size_t size)
{
    if (field(data, size, 14, 4) == 12)
        return field(data, size, 18, 2) * field(data, size, 20, 2);
    const auto width = static_cast<std::int32_t>(field(data, size, 18, 4));
    const auto height = static_cast<std::int32_t>(field(data, size, 22, 4));
    const auto magnitude = [](std::int32_t v) { return v < 0 ? -static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v); };
    return magnitude(width) * magnitude(height);
}

// Comparing pictures costs a second copy; past this the file reader is left to the tests.
constexpr std::size_t kCompareLimit = 64u << 20;
// Saving and reopening costs a file per run; small pictures find the same faults.
constexpr std::int64_t kRoundTripPixels = 1 << 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (askedPixels(data, size) > kMaxFuzzPixels)
        return 0;
    const Outcome fromMemory = attempt([&] { return strview::decodeBmp(std::span(data, size)); });
    if (fromMemory.picture && fromMemory.picture->byteCount() > kCompareLimit)
        return 0;

    const auto in = scratchFolder() / "in.bmp";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const Outcome fromFile = attempt([&] { return strview::readBmpFile(in); });
    if (fromMemory.message != fromFile.message || fromMemory.picture.has_value() != fromFile.picture.has_value() ||
        (fromMemory.picture && !samePicture(*fromMemory.picture, *fromFile.picture)))
        __builtin_trap();

    if (!fromMemory.picture || fromMemory.picture->isEmpty())
        return 0;
    const strview::TBitmap& picture = *fromMemory.picture;
    if (static_cast<std::int64_t>(picture.width()) * picture.height() > kRoundTripPixels)
        return 0;
    const auto out = scratchFolder() / "out.bmp";
    strview::writeBmpFile(out, picture);
    const strview::TBitmap back = strview::readBmpFile(out);
    // Saving draws the picture onto a 24-bit one: the file must hold exactly that.
    strview::TBitmap expected = strview::TBitmap::blank(strview::PixelForm::bgr24(), picture.width(), picture.height());
    strview::Draw(expected, picture);
    if (!back.form().is24Bit() || back.width() != picture.width() || back.height() != picture.height())
        __builtin_trap();
    for (int y = 0; y < picture.height(); ++y)
        if (std::memcmp(back.row(y), expected.row(y), 3 * static_cast<std::size_t>(picture.width())) != 0)
            __builtin_trap();
    return 0;
}
