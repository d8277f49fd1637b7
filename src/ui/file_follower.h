#pragma once
// Follow file changes: tells when the shown file has been rewritten in place
// or replaced (paint programs write a new file and rename it over the old
// one, which leaves a watch on the old file watching nothing), once the
// writes have settled.

#include <QDateTime>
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
    // What tells one state of the file from another.
    struct Seen {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime statusChanged;  // a file renamed into place has a new one
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen look() const;
    void watch();
    void settled();

    // Made when first turned on: a window that only shows a file watches nothing.
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QTimer settle_;
    QString file_;
    bool on_ = false;
    // A change of the file itself, not of some file beside it in its folder.
    bool touched_ = false;
    Seen seen_;
};

}  // namespace strview
