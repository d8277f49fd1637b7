// SPDX-License-Identifier: MIT
// The main window's reloads: F5 and Follow file changes open the shown file
// again by the rules of viewer/shown_file.h; here is what they ask of
// the window.

#include "ui/main_window.h"

#include "ui/command_frame.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace strview {

void MainWindow::reloadShown()
{
    shown_.reload();
}

Point MainWindow::scrolled() const
{
    return Point{scrollArea_->horizontalScrollBar()->value(), scrollArea_->verticalScrollBar()->value()};
}

void MainWindow::scrollTo(Point values)
{
    // As far as the picture's new size lets the bars go.
    scrollArea_->horizontalScrollBar()->setValue(values.x);
    scrollArea_->verticalScrollBar()->setValue(values.y);
}

bool MainWindow::runFileWork(const FileWork& work)
{
    return strview::runFileWork(this, work);
}

std::optional<std::string> MainWindow::quietFileWork(const FileWork& work)
{
    const std::optional<QString> failure = fileWorkFailure(work);
    return failure ? std::optional(failure->toStdString()) : std::nullopt;
}

void MainWindow::after(std::chrono::milliseconds wait, std::function<void()> then)
{
    QTimer::singleShot(wait, this, std::move(then));
}

}  // namespace strview
