// SPDX-License-Identifier: MIT
// strview-thumbnailer: the thumbnail of an STR or WAD file as a PNG file, for
// file managers that follow the freedesktop thumbnailer convention (the entry
// in data/strview.thumbnailer.in runs it).
//
//   strview-thumbnailer [-s SIZE] INPUT OUTPUT
//
// INPUT is a path or a file: URI, its kind taken from its extension; OUTPUT
// is replaced only once the PNG is complete, and never when it is INPUT or
// is named as an STR or WAD file. Exit status 0 when the thumbnail
// is written, 1 when the file is refused (the reason on standard error), 2
// for a usage error.

#include "core/errors.h"
#include "core/interrupt_cleanup.h"
#include "core/licence.h"
#include "formats/registry.h"
#include "plugins/thumbnailer/command_line.h"
#include "plugins/thumbnailer/input_name.h"
#include "plugins/thumbnailer/output_name.h"
#include "plugins/thumbnailer/thumbnail.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace strview;

int usageError(const std::string& what)
{
    std::fprintf(stderr, "strview-thumbnailer: %s\n%s", what.c_str(), thumbnail::kUsage);
    return 2;
}

int run(int argc, char** argv)
{
    thumbnail::Request request;
    try {
        request = thumbnail::parseCommandLine(argc, argv);
    } catch (const thumbnail::UsageError& e) {
        return usageError(e.what());
    }
    if (request.mode == thumbnail::Mode::help) {
        std::fputs(thumbnail::helpText().c_str(), stdout);
        return 0;
    }
    if (request.mode == thumbnail::Mode::version) {
        std::printf("strview-thumbnailer %s\n%s", STRVIEW_VERSION, kLicenceNotice);
        return 0;
    }
    const int size = request.size;

    const auto input = thumbnail::localPathOf(request.input);
    if (!input)
        return usageError("not a local file: " + request.input);
    const std::filesystem::path output(request.output);
    const auto kind = kindOfName(*input);
    if (kind != FileKind::str && kind != FileKind::wad) {
        std::fprintf(stderr, "%s: not an STR or WAD file\n", input->c_str());
        return 1;
    }
    try {
        thumbnail::requireSafeOutput(*input, output);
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
    // A signal while the PNG is written leaves no temporary file beside it.
    strview::removeTemporaryFilesOnInterrupt();
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "strview-thumbnailer: %s\n", failure.what());
        return 1;
    }
}
