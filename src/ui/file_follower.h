// SPDX-License-Identifier: MIT
#pragma once
// Follow file changes: tells when the shown file has been rewritten in place
// or replaced (viewer/file_changes.h), once the writes have settled. A file
// renamed over the followed one leaves a watch on the old file watching
// nothing, so the folder is watched too.

#include "viewer/file_changes.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace strview {

class FileFollower : public QObject {
    Q_OBJECT
public:
    explicit FileFollower(QObject* parent = nullptr);

    // The file to follow from now on, as it is now; empty for none. Off,
    // the file is only named: it is looked at when following is turned on.
    void follow(const QString& fileName);
    // Off, nothing is watched.
    void setOn(bool on);
    bool isOn() const noexcept { return on_; }

    // How long the file must stay unchanged before `changed` is told.
    static constexpr int kSettleMs = 250;

signals:
    // The file has changed, or is gone, since it was followed or last told.
    void changed();

private:
    FileLook look() const;
    void watch();
    void settled();

    // Made when first turned on: a window that only shows a file watches nothing.
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QTimer settle_;
    QString file_;
    bool on_ = false;
    FileChanges changes_;
};

}  // namespace strview
