/*
 * Derives the error box's caption from the program's path and completes its message, keeping no
 * state.
 */
#include "ui/app_title.h"

#include <QFileInfo>

namespace strview {

QString applicationTitle(const QString& programFilePath)
{
    QString name = QFileInfo(programFilePath).fileName();
    name = name.left(name.indexOf(QLatin1Char('.')));  // indexOf gives -1, keeping all, when there is none
    // A name that starts with a full stop is cut to nothing.
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

}  // namespace strview
