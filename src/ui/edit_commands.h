// SPDX-License-Identifier: MIT
#pragma once
// The Edit menu's own commands: Undo and Redo of the window's writes
// (viewer/undo_history.h), Edit Picture in Image Editor and Choose Image
// Editor... (ui/image_editor.h). Its page commands are ui/page_commands.h's.

#include "viewer/commands.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

class QAction;
class QWidget;

namespace strview {

class ImageEditor;
class PageCommands;
class Session;

class EditCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window;
        Session* session;
        PageCommands* pages;
        // Says something in the status bar for a while.
        std::function<void(const QString&)> tell;
        // The session's picture changed by a page or picture put back.
        std::function<void()> showSession;
        // A file undone or redone: shown again (zoom and scroll kept) when
        // it is the shown one, opened otherwise.
        std::function<void(const std::filesystem::path&)> showFile;
    };
    explicit EditCommands(const Parts& parts);

    // Takes the menu item of an Edit menu command; the page commands go to
    // the page commands.
    void take(const Command& command, QAction* action);
    // The items that may run now: after a write, an undo, a file shown.
    void refresh();

private:
    void undo();
    void redo();

    Parts parts_;
    ImageEditor* editor_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* editPicture_ = nullptr;
};

}  // namespace strview
