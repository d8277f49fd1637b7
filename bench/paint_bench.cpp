// SPDX-License-Identifier: MIT
// The picture view painting one full viewport (the window's 585 x 365) at
// 1:4, 1:1 and 16:1 and at two ratios Fit to view may pick (3:7, 7:3), with
// the texture-page grid off and on, on a 640 x 240 picture and on a
// 640 x 200,000 one, in the middle of the picture. The time must not grow
// with the picture: only the rows on screen are converted, only the grid
// lines on screen drawn, and no scaled copy is made.
#include "bench_pictures.h"
#include "ui/picture_view.h"

#include <QApplication>
#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>

namespace {

using namespace strview;

// Widgets need an application; no display is needed to paint into a picture.
void needApplication()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "strview_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

const Picture& picture(int height)
{
    static const Picture shortOne = bench::strPicture(240);
    static const Picture tallOne = bench::strPicture(200000);
    return height == 240 ? shortOne : tallOne;
}

void BM_PaintViewport(benchmark::State& state)
{
    needApplication();
    const int height = static_cast<int>(state.range(0));
    static constexpr Zoom zooms[] = {{1, 4}, {1, 1}, {16, 1}, {3, 7}, {7, 3}};
    const Zoom zoom = zooms[state.range(1)];
    PictureView view;
    view.setZoom(zoom);
    view.setPageGrid(state.range(2) != 0);
    view.show(picture(height));
    const QSize viewport(585, 365);
    const QRect shown =
        QRect(QPoint(0, std::max(0, view.height() / 2 - viewport.height() / 2)), viewport) & view.rect();
    QImage screen(viewport, QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&screen, QPoint(), QRegion(shown));
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetLabel(QStringLiteral("%1:%2%3, %4 x %5 painted")
                       .arg(zoom.num)
                       .arg(zoom.den)
                       .arg(view.pageGrid() ? QStringLiteral(", grid") : QString())
                       .arg(shown.width())
                       .arg(shown.height())
                       .toStdString());
}
// Picture height, zoom (of the list above), grid off or on.
BENCHMARK(BM_PaintViewport)->ArgsProduct({{240, 200000}, {0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
