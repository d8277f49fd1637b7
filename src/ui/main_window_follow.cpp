// SPDX-License-Identifier: MIT
// The main window's Follow file changes: the follower (ui/file_follower.h)
// tells of a change of the shown file, and the file is read again quietly
// (viewer/shown_file.h).

#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/file_follower.h"

#include <QAction>

namespace strview {

void MainWindow::buildFollower()
{
    follower_ = new FileFollower(this);
    connect(follower_, &FileFollower::changed, this, [this] { shown_.reloadFollowed(); });
}

void MainWindow::follow(const std::filesystem::path& file)
{
    follower_->follow(fromPath(file));
}

bool MainWindow::followsFile() const
{
    return followFile_->isChecked();
}

}  // namespace strview
