// SPDX-License-Identifier: MIT
#include "ui/edit_commands.h"

#include "ui/command_frame.h"
#include "ui/image_editor.h"
#include "ui/page_commands.h"
#include "viewer/session.h"
#include "viewer/undo_history.h"

#include <QAction>

namespace strview {

// Binds the Edit menu's items to the session's undo history, the image editor and the page
// commands. take() receives the commands one by one and keeps the actions whose state varies;
// refresh() sets that state from the session. Undo and redo run inside runFileWork, and a step is
// shown and told only once it has succeeded.
EditCommands::EditCommands(const Parts& parts)
    : QObject(parts.window),
      parts_(parts)
{
    editor_ = new ImageEditor({parts_.window, parts_.session, parts_.tell, parts_.showSession});
    parts_.pages->onEditPage([this](int page) { editor_->edit(page); });
}

void EditCommands::take(const Command& command, QAction* action)
{
    switch (command.id) {
    case CommandId::undo:
        undo_ = action;
        connect(action, &QAction::triggered, this, &EditCommands::undo);
        break;
    case CommandId::redo:
        redo_ = action;
        connect(action, &QAction::triggered, this, &EditCommands::redo);
        break;
    case CommandId::editPicture:
        editPicture_ = action;
        connect(action, &QAction::triggered, this, [this] { editor_->edit(std::nullopt); });
        break;
    case CommandId::chooseEditor: connect(action, &QAction::triggered, editor_, &ImageEditor::chooseProgram); break;
    default: parts_.pages->take(command, action); break;
    }
    // Runs after each command taken, so refresh() must allow for items that are still null.
    refresh();
}

void EditCommands::refresh()
{
    const UndoHistory& history = parts_.session->history();
    // The item names its step where the menu shows tips (the status bar).
    if (undo_) {
        undo_->setEnabled(history.nextUndo() != nullptr);
        undo_->setStatusTip(history.nextUndo() ? qText(undoTipText(*history.nextUndo())) : QString());
    }
    if (redo_) {
        redo_->setEnabled(history.nextRedo() != nullptr);
        redo_->setStatusTip(history.nextRedo() ? qText(redoTipText(*history.nextRedo())) : QString());
    }
    if (editPicture_) {
        const auto& shown = parts_.session->shownFile();
        // Other kinds, such as a WAD, keep this item off; page edits reach the editor through
        // onEditPage.
        editPicture_->setEnabled(shown && !parts_.session->picture().isEmpty() &&
                                 (shown->kind == FileKind::str || shown->kind == FileKind::bmp));
    }
}

void EditCommands::undo()
{
    // The item's enabled state dates from the last refresh(), so the history is asked again.
    if (!parts_.session->history().nextUndo())
        return;
    UndoStep step;
    // If the history throws, step stays unfilled, so it is read only after a true result.
    if (runFileWork(parts_.window, [&] { step = parts_.session->history().undo(); })) {
        parts_.showFile(step.file);
        parts_.tell(qText(undidText(step)));
    }
    // Reached after a failure too, so the items match what the history then holds.
    refresh();
}

void EditCommands::redo()
{
    if (!parts_.session->history().nextRedo())
        return;
    UndoStep step;
    // A failure has already been shown in the error box; only refresh() follows it.
    if (runFileWork(parts_.window, [&] { step = parts_.session->history().redo(); })) {
        parts_.showFile(step.file);
        parts_.tell(qText(redidText(step)));
    }
    refresh();
}

}  // namespace strview
