// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the STR reader as a file, then saves what it read.
#include "formats/registry.h"

#include "fuzz_scratch.h"

#include "core/errors.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {
const std::filesystem::path& scratchFolder()
{
    // Made on the first call and kept, so later inputs in the same process reuse one folder.
    static const std::filesystem::path folder = makeScratchFolder("str");
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto in = scratchFolder() / "in.str";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        const strview::Picture picture = strview::readPicture(strview::FileKind::str, in).picture;
        // A row takes 1280 bytes, two per pixel, and the division drops a part row: 3000 bytes
        // must give height 2.
        if (picture.height() != static_cast<int>(size / 1280) || picture.width() != 640)
            __builtin_trap();
        // An Error from saving ends the run quietly, as one from reading does; the saved file
        // isn't compared.
        strview::writePicture(strview::FileKind::str, scratchFolder() / "out.str", picture);
    } catch (const strview::Error&) {
    }
    return 0;
}
