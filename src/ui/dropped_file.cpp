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
    // The window opens the kinds its open commands read; PNG is strconv's.
    const std::optional<FileKind> kind = kindOfName(info.fileName().toStdString());
    if (!kind || *kind == FileKind::png)
        return std::nullopt;
    return DroppedFile{*kind, fileName};
}

}  // namespace strview
