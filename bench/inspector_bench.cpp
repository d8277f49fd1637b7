// SPDX-License-Identifier: MIT
// The status bar's text for the pixel under the mouse, on a 640 x 200,000
// picture of the 15-bit form, at its first, middle and last row. The time
// must not grow with the row: one pixel is read per mouse move, never the
// picture.
#include "formats/picture_reader.h"
#include "viewer/inspector_text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace strview;

void BM_DescribePixel(benchmark::State& state)
{
    static const Picture picture = Picture::blank(PixelForm::rgb15(), 640, 200000);
    // Where an STR file's reader says its pixels lie.
    const StoredPixels stored{0, 1280, 16};
    const PictureOrigin origin{"/tmp/tall.str", stored};
    const int y = static_cast<int>(state.range(0));
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(describePixel(picture, origin, x, y));
        x = (x + 37) % 640;
    }
}
BENCHMARK(BM_DescribePixel)->Arg(0)->Arg(100000)->Arg(199999);

}  // namespace
