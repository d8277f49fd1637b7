// SPDX-License-Identifier: MIT
// The view's menu of the main window, the View menu of its menu bar opened
// over the view: by a right click on the viewport, or by the Menu key
// anywhere in the window.

#include "ui/main_window.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>

namespace strview {

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    const bool overView = scrollArea_->rect().contains(scrollArea_->mapFrom(this, event->pos()));
    if (event->reason() == QContextMenuEvent::Mouse && !overView) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    // From the keyboard, at the middle of the viewport.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : scrollArea_->viewport()->mapToGlobal(scrollArea_->viewport()->rect().center());
    event->accept();
    viewMenu_->popup(at);
}

}  // namespace strview
