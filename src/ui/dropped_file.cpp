#include "ui/dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace strview {

std::optional<DroppedFile> droppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    return namedFile(urls.constFirst().toLocalFile());
}

std::optional<DroppedFile> namedFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        return std::nullopt;
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("str"))
        return DroppedFile{FileKind::str, fileName};
    if (extension == QLatin1String("wad"))
        return DroppedFile{FileKind::wad, fileName};
    if (extension == QLatin1String("bmp"))
        return DroppedFile{FileKind::bmp, fileName};
    return std::nullopt;
}

}  // namespace strview
