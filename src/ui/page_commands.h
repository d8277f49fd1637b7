// SPDX-License-Identifier: MIT
#pragma once
// The texture-page commands of the window: a click on a WAD's picture with
// the grid on selects the page under it (outlined by the view, named in the
// status bar), and the view's menu then offers Export Page..., Replace
// Page..., Copy Page and Paste Page on it. Their rules and file work are
// viewer/page_selection.h and viewer/page_edits.h; this is their Qt side:
// the clicks, the dialogs, the clipboard and what the window shows.

#include "core/write_turn.h"
#include "viewer/commands.h"
#include "viewer/page_selection.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QStatusBar;

namespace strview {

class FileDialog;
class PictureView;
class PixelInspector;
class Session;

class PageCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window;
        PictureView* view;
        QScrollArea* area;
        QStatusBar* statusBar;
        PixelInspector* inspector;
        Session* session;
        // Says something in the status bar for a while.
        std::function<void(const QString&)> tell;
    };
    explicit PageCommands(const Parts& parts);

    // Takes the menu item of a page command (isPageCommand()).
    void take(const Command& command, QAction* action);
    // What Edit Page in Image Editor does with the selected page.
    void onEditPage(std::function<void(int)> edit) { editPage_ = std::move(edit); }
    const std::optional<int>& selectedPage() const noexcept { return selection_.page(); }

    // The session shows a newly opened picture (or the same file again).
    void pictureShown();
    // The texture-page grid turned on or off.
    void setGridShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clicked(QPoint viewPoint, bool onPicture);
    // Shows the selection: the outline, the status bar's text, the items.
    void showSelection();
    void updateEnabled();
    bool wadShown() const;

    void exportPage();
    void replacePage();
    void copyPage();
    void pastePage();
    void goToPage();
    // Takes the shown WAD's turn for a page write and asks first if another
    // program wrote into the file since it was read; false: no write.
    bool askBeforePageWrite(std::optional<WriteTurn>& turn, int page);
    // The session's picture after a page was written over.
    void showWritten(const std::string& said);

    FileDialog& exportDialog();
    FileDialog& replaceDialog();

    Parts parts_;
    PageSelection selection_;
    bool gridShown_ = false;
    QLabel* pageText_ = nullptr;
    std::array<QAction*, 6> actions_{};
    std::array<CommandId, 6> ids_{};
    std::function<void(int)> editPage_;
    FileDialog* exportDialog_ = nullptr;  // made at its first use
    FileDialog* replaceDialog_ = nullptr;
    // A left press on the view or the viewport, on the screen.
    bool pressed_ = false;
    QPoint pressedAt_;
};

}  // namespace strview
