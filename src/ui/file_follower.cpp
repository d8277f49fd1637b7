#include "ui/file_follower.h"

#include <QDir>
#include <QFileInfo>

namespace strview {

FileFollower::FileFollower(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FileFollower::settled);
}

void FileFollower::follow(const QString& fileName)
{
    file_ = fileName;
    touched_ = false;
    if (!on_)
        return;
    seen_ = look();
    watch();
}

void FileFollower::setOn(bool on)
{
    on_ = on;
    seen_ = look();
    touched_ = false;
    watch();
}

FileFollower::Seen FileFollower::look() const
{
    const QFileInfo info(file_);
    if (file_.isEmpty() || !info.exists())
        return Seen{};
    return Seen{true, info.size(), info.lastModified(), info.metadataChangeTime()};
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
            touched_ = true;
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
    const Seen now = look();
    const bool changedHere = touched_ || !(now == seen_);
    touched_ = false;
    seen_ = now;
    // A file replaced by a rename is a new file to watch.
    if (now.exists && watcher_ && !watcher_->files().contains(file_))
        watcher_->addPath(file_);
    if (changedHere)
        emit changed();
}

}  // namespace strview
