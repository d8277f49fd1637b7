#include "cli/png_files.h"

#include "cli/png/png_codec.h"
#include "core/draw.h"
#include "core/errors.h"
#include "core/file.h"
#include "core/replacing_file.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace strview::cli {

namespace {

constexpr const char* kModuleName = "strconv-png.so";

struct PngModule {
    StrconvPngDecode decode = nullptr;
    StrconvPngFreePicture freePicture = nullptr;
    StrconvPngEncode encode = nullptr;
    StrconvPngFreeBytes freeBytes = nullptr;
};

std::filesystem::path programFolder()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// Beside the program in the build tree; in the library folder once installed.
void* openModule()
{
    const std::filesystem::path folder = programFolder();
    for (const auto& candidate : {folder / kModuleName, folder / STRCONV_MODULE_DIR / kModuleName})
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

// Loaded once for the whole run and never unloaded: Qt keeps state of its
// own that must outlive every picture it made.
const PngModule& pngModule()
{
    static std::once_flag once;
    static PngModule module;
    std::call_once(once, [] {
        void* handle = openModule();
        if (!handle)
            return;
        PngModule found{reinterpret_cast<StrconvPngDecode>(::dlsym(handle, "strconv_png_decode")),
                        reinterpret_cast<StrconvPngFreePicture>(::dlsym(handle, "strconv_png_free_picture")),
                        reinterpret_cast<StrconvPngEncode>(::dlsym(handle, "strconv_png_encode")),
                        reinterpret_cast<StrconvPngFreeBytes>(::dlsym(handle, "strconv_png_free_bytes"))};
        if (found.decode && found.freePicture && found.encode && found.freeBytes)
            module = found;
    });
    if (!module.decode)
        throw Error("PNG support is not installed");
    return module;
}

// The module's memory, given back however the caller leaves.
struct DecodedPicture {
    const PngModule& module;
    StrconvPngPicture picture{};
    ~DecodedPicture()
    {
        if (picture.owner)
            module.freePicture(&picture);
    }
};

struct EncodedBytes {
    const PngModule& module;
    StrconvPngBytes bytes{};
    ~EncodedBytes()
    {
        if (bytes.owner)
            module.freeBytes(&bytes);
    }
};

}  // namespace

TBitmap readPngFile(const std::filesystem::path& path)
{
    File file = File::openExisting(path, File::Access::ReadOnly);
    const std::uint64_t size = file.size();
    // A PNG file is never larger than the pixels it packs, plus its chunks.
    if (size > kMaxPixelBytes)
        throw Error(kOutOfResources);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(bytes.data(), bytes.size());
    file.close();

    const PngModule& module = pngModule();
    DecodedPicture decoded{module};
    if (module.decode(bytes.data(), bytes.size(), &decoded.picture) != 0)
        throw Error("PNG image is not valid");
    const StrconvPngPicture& in = decoded.picture;
    TBitmap picture = TBitmap::forOverwrite(PixelForm::bgr24(), in.width, in.height);
    for (int y = 0; y < in.height; ++y)
        std::memcpy(picture.mutableRow(y), in.pixels + in.stride * static_cast<std::size_t>(y),
                    3 * static_cast<std::size_t>(in.width));
    return picture;
}

void writePngFile(const std::filesystem::path& path, const TBitmap& picture)
{
    if (picture.isEmpty())
        throw Error("There is no picture to save");
    // The same 24-bit copy that Save as Bitmap makes.
    TBitmap copy = TBitmap::blank(PixelForm::bgr24(), picture.width(), picture.height());
    Draw(copy, picture);

    const PngModule& module = pngModule();
    EncodedBytes encoded{module};
    if (module.encode(copy.bits(), copy.width(), copy.height(), copy.rowBytes(), &encoded.bytes) != 0)
        throw Error("Stream write error");
    ReplacingFile out(path);
    out.file().write(encoded.bytes.data, encoded.bytes.size);
    out.commit();
}

void preparePngOnThisThread() noexcept
{
    try {
        const PngModule& module = pngModule();
        // A one-pixel encoding is the cheapest use of the image plugins.
        const std::uint8_t pixel[3] = {};
        EncodedBytes encoded{module};
        module.encode(pixel, 1, 1, sizeof pixel, &encoded.bytes);
    } catch (...) {
    }
}

}  // namespace strview::cli
