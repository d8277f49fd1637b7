#include "ui/zoom.h"

namespace strview {

QString zoomText(Zoom zoom)
{
    if (zoom == Zoom{})
        return QString();
    return QStringLiteral("Zoom %1:%2").arg(zoom.num).arg(zoom.den);
}

}  // namespace strview
