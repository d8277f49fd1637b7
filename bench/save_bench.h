// SPDX-License-Identifier: MIT
#pragma once
// The save benchmarks' one shape: a picture as an STR file gives it (or its
// copy in the 24-bit form, which a writer of 24-bit files copies rather than
// converts), written over and over as a file of one kind.

#include "bench_pictures.h"
#include "draw_onto.h"
#include "formats/registry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

namespace strview::bench {

// Saves a 640 x state.range(0) picture, of the 15-bit form or, `from24`, of
// the 24-bit form, as a file of `kind` named `scratchName` in the scratch
// folder, each save counted as `fileBytes` bytes.
inline void timeSave(benchmark::State& state, FileKind kind, const char* scratchName, bool from24,
                     std::int64_t fileBytes)
{
    const auto path = scratchPath(scratchName);
    Picture picture = strPicture(static_cast<int>(state.range(0)));
    if (from24) {
        Picture wide = Picture::blank(PixelForm::bgr24(), 640, static_cast<int>(state.range(0)));
        fixture::drawOnto(wide, picture);
        picture = wide;
    }
    for (auto _ : state)
        writePicture(kind, path, picture);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileBytes);
    std::filesystem::remove(path);
}

}  // namespace strview::bench
