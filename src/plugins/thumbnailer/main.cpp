// strview-thumbnailer: the thumbnail of an STR or WAD file as a PNG file, for
// file managers that follow the freedesktop thumbnailer convention (the entry
// in data/strview.thumbnailer runs it).
//
//   strview-thumbnailer [-s SIZE] INPUT OUTPUT
//
// INPUT is a path or a file: URI, its kind taken from its extension; OUTPUT
// is replaced only once the PNG is complete. Exit status 0 when the thumbnail
// is written, 1 when the file is refused (the reason on standard error), 2
// for a usage error.

#include "core/errors.h"
#include "formats/registry.h"
#include "plugins/thumbnailer/input_name.h"
#include "plugins/thumbnailer/thumbnail.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace strview;

constexpr int kDefaultSize = 256;
// Beyond the largest size file managers ask for (1024), and small enough that
// the thumbnail itself stays a few megabytes.
constexpr int kLargestSize = 2048;

constexpr const char* kUsage = "Usage: strview-thumbnailer [-s SIZE] INPUT OUTPUT\n";

int usageError(const std::string& what)
{
    std::fprintf(stderr, "strview-thumbnailer: %s\n%s", what.c_str(), kUsage);
    return 2;
}

std::optional<int> sizeOf(std::string_view text)
{
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size() || value < 1 || value > kLargestSize)
        return std::nullopt;
    return value;
}

int run(int argc, char** argv)
{
    int size = kDefaultSize;
    std::vector<std::string_view> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\nWrites the thumbnail of an STR or WAD file as a PNG file whose longer side is at\n"
                        "most SIZE pixels (default %d, at most %d). INPUT is a path or a file: URI.\n",
                        kUsage, kDefaultSize, kLargestSize);
            return 0;
        }
        if (arg == "--version") {
            std::printf("strview-thumbnailer %s\n", STRVIEW_VERSION);
            return 0;
        }
        if (arg == "-s" || arg == "--size") {
            if (++i == argc)
                return usageError("-s needs a size");
            const auto value = sizeOf(argv[i]);
            if (!value)
                return usageError("the size must be a whole number from 1 to " + std::to_string(kLargestSize));
            size = *value;
        } else if (arg.size() > 1 && arg.front() == '-' && names.empty()) {
            return usageError("unknown option " + std::string(arg));
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 2)
        return usageError("needs an input and an output");

    const auto input = thumbnail::localPathOf(names[0]);
    if (!input)
        return usageError("not a local file: " + std::string(names[0]));
    const std::filesystem::path output(names[1]);
    const auto kind = kindOfName(*input);
    if (kind != FileKind::str && kind != FileKind::wad) {
        std::fprintf(stderr, "%s: not an STR or WAD file\n", input->c_str());
        return 1;
    }
    try {
        const auto reader = openReader(*kind, *input);
        const Picture picture = [&] {
            try {
                return thumbnail::makeThumbnail(*kind, *reader, size);
            } catch (const Error& failure) {
                throw failure.on(*input);
            }
        }();
        writePicture(FileKind::png, output, picture);
    } catch (const Error& failure) {
        std::fprintf(stderr, "%s\n", failure.describe().c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: %s\n", input->c_str(), kOutOfMemory);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "strview-thumbnailer: %s\n", failure.what());
        return 1;
    }
}
