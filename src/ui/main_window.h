#pragma once
// The main window: one File menu, a scrolling view of the shown picture that
// zooms, and a status bar that inspects it. The view has its own menu (right
// click, or the Menu key) of the window's keys: zoom, fit, let the view fill
// the window, texture-page grid, reload, follow file changes, and the
// commands on a selected texture page (ui/page_commands.h). Files dropped on
// it or named on the command line open as from the menu; F5 opens the shown
// file again.
//
// Its parts are private; tests and style sheets find them by their object
// names, which are those the program has always had (Form1, ScrollBox1,
// Image1, StatusBar1, File1, OpenStr1 ... Exit1, OpenDialog1 ... SaveDialog3).

#include "viewer/commands.h"
#include "viewer/first_start.h"
#include "viewer/geometry.h"
#include "viewer/session.h"

#include <QMainWindow>
#include <QRect>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;

namespace strview {

class CommandDialog;
class EditCommands;
class FileFollower;
class PageCommands;
class PictureView;
class PixelInspector;
class ViewZoom;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window maximized and, once it is shown, opens the file named
    // on the command line, if any.
    void start(const std::optional<std::filesystem::path>& file);

    // Opens a file as a drop of it would: its kind by its extension, an
    // error box for another extension.
    void openNamed(const std::filesystem::path& file);

    // F5: opens the shown picture's file again, as its open command did.
    void reloadShown();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void buildViewMenu();
    // The bar that offers to fill the window, and the empty view's line.
    void buildFirstStartHelp();
    // What a view command does.
    void connectViewCommand(const Command& command, QAction* action);

    // Where the viewport goes (viewer/geometry.h).
    QRect viewPlace(bool fillsWindow) const;
    void placeView();
    void setViewFillsWindow(bool fills);
    // A picture that would fit if the view filled the window: once a run
    // the status bar says how, and the bar offers it (viewer/first_start.h).
    void hintAtFillingTheWindow();
    void chooseOnTheFillBar(bool fill);
    // Opens the command line's file once the window shows as it will stay
    // (maximized), so that its error box is centred on it.
    void openWhenShown(const std::filesystem::path& file, int triesLeft);
    // Says something in the status bar for a while (for good with 0).
    void tell(const QString& message, int milliseconds = 0);
    // Opens the shown file again, keeping zoom and scroll; `quietly`, a
    // failure goes to the status bar instead of the error box.
    void reopenShown(bool quietly);

    // Runs the File menu command: its dialog, then its file work.
    void run(const Command& command);
    // The file work of an open or a save.
    void open(const OpenRequest& request);
    void save(const Command& command, const std::filesystem::path& path);
    // A page or picture put back from the image editor; a file undone or
    // redone; Next (+1) or Previous (-1) file of the shown file's folder.
    void showEdited();
    void showUndone(const std::filesystem::path& file);
    void stepThroughFolder(int direction);

    // Opens a dropped or named file, and its command's dialog then offers it
    // next time. A failure's box starts with `failurePrefix`.
    void openDropped(const OpenRequest& dropped, const QString& failurePrefix = QString());
    // Shows the session's newly opened picture, names its file in the
    // caption and tells the status bar where it came from.
    void showOpened();
    // The pixel under a mouse that stays put changes when the view scrolls,
    // zooms, moves or changes its size.
    void inspectUnderMouse();
    void showZoom();

    QScrollArea* scrollArea_ = nullptr;
    PictureView* view_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    PixelInspector* inspector_ = nullptr;
    QLabel* zoomText_ = nullptr;
    ViewZoom* zoom_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* fillsWindow_ = nullptr;
    QAction* pageGrid_ = nullptr;
    QAction* followFile_ = nullptr;
    FileFollower* follower_ = nullptr;
    // Texture pages: their selection and the Edit menu's page commands.
    PageCommands* pages_ = nullptr;
    // The Edit menu: undo, redo, the image editor.
    EditCommands* edit_ = nullptr;
    bool hintGiven_ = false;
    FillOffer fillOffer_;
    QFrame* fillBar_ = nullptr;
    QLabel* emptyViewText_ = nullptr;
    // The status bar tells of a reload that failed, until one succeeds.
    bool reloadFailureShown_ = false;
    // The shown file and the rules of the commands.
    Session session_;
    // The dialogs of the File menu's commands, in the order of the commands;
    // each made at its first use.
    std::vector<CommandDialog> dialogs_;
};

}  // namespace strview
