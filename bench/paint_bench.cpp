// The picture view painting one full viewport (the window's 585 x 365) at
// 1:4, 1:1 and 16:1, on a 640 x 240 picture and on a 640 x 200,000 one, in
// the middle of the picture. The time must not grow with the picture: only
// the rows on screen are converted, and no scaled copy is made.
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
    const int step = static_cast<int>(state.range(1));
    PictureView view;
    view.setZoomStep(step);
    view.show(picture(height));
    const QSize viewport(585, 365);
    const QRect shown =
        QRect(QPoint(0, std::max(0, view.height() / 2 - viewport.height() / 2)), viewport) & view.rect();
    QImage screen(viewport, QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&screen, QPoint(), QRegion(shown));
        benchmark::DoNotOptimize(screen.constBits());
    }
    const Zoom zoom = view.zoom();
    state.SetLabel(QStringLiteral("%1:%2, %3 x %4 painted")
                       .arg(zoom.num)
                       .arg(zoom.den)
                       .arg(shown.width())
                       .arg(shown.height())
                       .toStdString());
}
// Steps of kZoomSteps: 0 is 1:4, 2 is 1:1, 9 is 16:1.
BENCHMARK(BM_PaintViewport)->ArgsProduct({{240, 200000}, {0, 2, 9}})->Unit(benchmark::kMicrosecond);

}  // namespace
