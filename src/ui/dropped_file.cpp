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
    // Every kind the formats read: those of the open commands, and PNG.
    const std::optional<FileKind> kind = kindOfName(info.fileName().toStdString());
    if (!kind)
        return std::nullopt;
    return DroppedFile{*kind, fileName};
}

}  // namespace strview
