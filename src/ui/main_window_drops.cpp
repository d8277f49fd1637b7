// SPDX-License-Identifier: MIT
// Files that come to the main window from outside its menu: dropped on it,
// or named on the command line. Each opens as its open command opens it.

#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/dropped_file.h"
#include "viewer/messages.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace strview {

void MainWindow::start(const std::optional<std::filesystem::path>& file)
{
    startFile_ = StartFile(file);
    showMaximized();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Opened once the window is up, at whatever size it was given: a window
    // manager that maximizes it a moment later moves the error box with it
    // (ui/command_frame.h).
    if (const std::optional<std::filesystem::path> file = startFile_.windowShown())
        QTimer::singleShot(0, this, [this, named = *file] { openNamed(named); });
}

void MainWindow::openNamed(const std::filesystem::path& file)
{
    // The box names the file: the command line may have named it long ago,
    // in a menu entry or a script.
    if (const std::optional<OpenRequest> named = requestForNamedFile(file))
        openDropped(*named, qText(namedFailedPrefix(file)));
    else
        showErrorBox(this, qText(namedRefusedText(file)));
}

void MainWindow::openDropped(const OpenRequest& dropped, const QString& failurePrefix)
{
    if (strview::runFileWork(
            this, [&] { shown_.open(dropped); }, failurePrefix))
        session_.rememberOpened(dropped);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any files are taken in, so that a drop of the wrong ones can say why
    // nothing opens. A copy, never a move: the file stays where it was.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<OpenRequest> dropped = droppedFile(*event->mimeData());
    if (dropped) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The work and any box wait until the drop is over, so the program the
    // file came from is not kept waiting for them.
    QTimer::singleShot(0, this, [this, dropped] {
        if (dropped)
            openDropped(*dropped);
        else
            showErrorBox(this, qText(dropRefusedText()));
    });
}

}  // namespace strview
