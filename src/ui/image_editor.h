// SPDX-License-Identifier: MIT
#pragma once
// Edit Page in Image Editor and Edit Picture in Image Editor, the window's
// side: the private folder the PNG files go to (QTemporaryDir, readable by
// the user alone), the user's image editor started on one, the watch on it,
// and each whole save put back into its file (viewer/editor_round_trip.h)
// and shown. The editor is the desktop's program for PNG files (the shell's
// on Windows, the desktop's opener on Linux), or a command line the user
// chose once (remembered), split into its program and arguments without a
// shell. Closing the window stops the watching and removes the folder.

#include "viewer/editor_round_trip.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QTemporaryDir;
class QWidget;

namespace strview {

class Session;

class ImageEditor : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window;
        Session* session;
        // Says something in the status bar for a while.
        std::function<void(const QString&)> tell;
        // The session's picture changed (a page or a picture put back), and
        // may be of another file (the WAD opened again).
        std::function<void()> showSession;
    };
    explicit ImageEditor(const Parts& parts);
    ~ImageEditor() override;

    // Writes the page (of the shown WAD) or the picture out, starts the
    // editor on it and watches it from now on. Editing the same page again
    // starts the editor again on the same file.
    void edit(std::optional<int> page);
    // Asks for the editor's command line, and remembers it.
    void chooseProgram();
    // Stops watching and removes the folder and what is in it.
    void stop();

    // How soon a save held back as half-written is looked at again.
    static constexpr int kRecheckMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts the editor on the trip's file.
    void start(const EditorRoundTrip& trip);
    void watchAll();
    void lookAtSaves();

    Parts parts_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::vector<std::unique_ptr<EditorRoundTrip>> trips_;
    // Every write restarts the wait, so a file written in many pieces is
    // looked at once it has rested.
    QTimer settle_;
};

}  // namespace strview
