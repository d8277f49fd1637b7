// SPDX-License-Identifier: MIT
#include "ui/dropped_file.h"

#include "ui/command_frame.h"

#include <QMimeData>
#include <QUrl>

namespace strview {

// Lets through a drop of exactly one local URL, whose path requestForNamedFile then judges.
std::optional<OpenRequest> droppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // The size is tested first, since constFirst() needs a non-empty list.
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    return requestForNamedFile(toPath(urls.constFirst().toLocalFile()));
}

}  // namespace strview
