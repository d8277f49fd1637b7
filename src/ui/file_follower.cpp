// SPDX-License-Identifier: MIT
#include "ui/file_follower.h"

#include <QDir>
#include <QFileInfo>

namespace strview {

FileFollower::FileFollower(QObject* parent)
    : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FileFollower::settled);
}

void FileFollower::follow(const QString& fileName)
{
    file_ = fileName;
    changes_.startFrom(FileLook{});
    if (!on_)
        return;
    changes_.startFrom(look());
    watch();
}

void FileFollower::setOn(bool on)
{
    on_ = on;
    changes_.startFrom(look());
    watch();
}

FileLook FileFollower::look() const
{
    const QFileInfo info(file_);
    if (file_.isEmpty() || !info.exists())
        return FileLook{};
    // Invalid times (a file system that keeps none) read as 0.
    const auto ms = [](const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() : 0; };
    return FileLook{true, info.size(), ms(info.lastModified()), ms(info.metadataChangeTime())};
}

void FileFollower::watch()
{
    settle_.stop();
    if (watcher_) {
        if (!watcher_->files().isEmpty())
            watcher_->removePaths(watcher_->files());
        if (!watcher_->directories().isEmpty())
            watcher_->removePaths(watcher_->directories());
    }
    if (!on_ || file_.isEmpty())
        return;
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        // Every write restarts the wait, so a file written in many pieces is
        // told once, when it is whole.
        connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, [this] {
            changes_.written();
            settle_.start();
        });
        // The folder tells of a file renamed over the followed one.
        connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    }
    const QFileInfo info(file_);
    if (info.exists())
        watcher_->addPath(file_);
    if (info.absoluteDir().exists())
        watcher_->addPath(info.absolutePath());
}

void FileFollower::settled()
{
    const FileLook now = look();
    const bool changedHere = changes_.settled(now);
    // A file replaced by a rename is a new file to watch.
    if (now.exists && watcher_ && !watcher_->files().contains(file_))
        watcher_->addPath(file_);
    if (changedHere)
        emit changed();
}

}  // namespace strview
