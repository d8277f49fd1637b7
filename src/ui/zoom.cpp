/*
 * Moves a zoom along the table of steps, finds the ratio that fits a picture into a space, and
 * words a zoom for display. Ratios are compared by cross-multiplying whole numbers, so none is
 * rounded.
 */
#include "ui/zoom.h"

#include <numeric>

namespace strview {

Zoom stepAbove(Zoom zoom)
{
    for (const Zoom& step : kZoomSteps)
        if (zoom.below(step))
            return step;
    return zoom;
}

Zoom stepBelow(Zoom zoom)
{
    // Searched from the largest step down, so the first hit is the nearest: 5:2 gives 2:1.
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (step->below(zoom))
            return *step;
    return zoom;
}

Zoom fitZoom(QSize picture, QSize room)
{
    if (picture.isEmpty() || room.isEmpty())
        return Zoom{};
    // The narrower of the two ratios room / picture, across and down.
    Zoom fit{room.width(), picture.width()};
    const Zoom down{room.height(), picture.height()};
    if (down.below(fit))
        fit = down;
    const Zoom largest = kZoomSteps.back();
    if (largest.below(fit))
        return largest;
    // Equality compares num and den themselves, so 300:300 must be reduced to 1:1 to equal Zoom{}.
    const int common = std::gcd(fit.num, fit.den);
    return Zoom{fit.num / common, fit.den / common};
}

QString zoomText(Zoom zoom)
{
    if (zoom == Zoom{})
        return QString();
    if (zoom.den == 1 || zoom.num == 1)
        return QStringLiteral("Zoom %1:%2").arg(zoom.num).arg(zoom.den);
    if (zoom.num > zoom.den)
        return QStringLiteral("Zoom %1:1").arg(static_cast<double>(zoom.num) / zoom.den, 0, 'f', 2);
    return QStringLiteral("Zoom 1:%1").arg(static_cast<double>(zoom.den) / zoom.num, 0, 'f', 2);
}

}  // namespace strview
