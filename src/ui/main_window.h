// SPDX-License-Identifier: MIT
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
//
// The window maps events to the rules of src/viewer and draws what they say;
// it is the WindowDisplay of viewer/shown_file.h. Its jobs have a file
// each: main_window.cpp assembles it; main_window_reload.cpp,
// main_window_follow.cpp, main_window_first_start.cpp (the bar that offers to
// fill the window), main_window_drops.cpp (drops and the command line's file)
// and main_window_context_menu.cpp do the rest.

#include "viewer/commands.h"
#include "viewer/first_start.h"
#include "viewer/geometry.h"
#include "viewer/shown_file.h"
#include "viewer/session.h"
#include "viewer/start_file.h"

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

class MainWindow : public QMainWindow, private WindowDisplay {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window maximized; the file named on the command line, if
    // any, opens as soon as the window is shown (viewer/start_file.h).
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
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void buildViewMenu();
    void buildFollower();
    // The bar that offers to fill the window, and the empty view's line.
    void buildFirstStartHelp();
    // What a view command does.
    void connectViewCommand(const Command& command, QAction* action);

    // Where the viewport goes (viewer/geometry.h).
    QRect viewPlace(bool fillsWindow) const;
    void placeView();
    void setViewFillsWindow(bool fills);
    void chooseOnTheFillBar(bool fill);
    // Says something in the status bar for a while (for good with 0).
    void tellFor(const QString& message, int milliseconds);

    // Runs the File menu command: its dialog, then its file work.
    void run(const Command& command);
    void save(const Command& command, const std::filesystem::path& path);
    // A page or picture put back from the image editor; a file undone or
    // redone; Next (+1) or Previous (-1) file of the shown file's folder.
    void showEdited();
    void showUndone(const std::filesystem::path& file);
    void stepThroughFolder(int direction);

    // Opens a dropped or named file, and its command's dialog then offers it
    // next time. A failure's box starts with `failurePrefix`.
    void openDropped(const OpenRequest& dropped, const QString& failurePrefix = QString());
    // The pixel under a mouse that stays put changes when the view scrolls,
    // zooms, moves or changes its size.
    void inspectUnderMouse();

    // What the rules of viewer/shown_file.h ask of the window.
    void showPicture(const Picture& picture, const PictureOrigin& origin) override;
    void showZoom() override;
    void follow(const std::filesystem::path& file) override;
    void tell(const std::string& message) override;
    void clearTold() override;
    // Shows or hides the bar that offers to fill the window, for the picture
    // at its zoom, the window's size and View fills the window as they are
    // now (viewer/first_start.h).
    void offerFillingTheWindow() override;
    void setTitle(const std::string& title) override;
    Point scrolled() const override;
    void scrollTo(Point values) override;
    bool runFileWork(const FileWork& work) override;
    std::optional<std::string> quietFileWork(const FileWork& work) override;
    bool followsFile() const override;
    void after(std::chrono::milliseconds wait, std::function<void()> then) override;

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
    FillOffer fillOffer_;
    QFrame* fillBar_ = nullptr;
    QLabel* emptyViewText_ = nullptr;
    // The shown file and the rules of the commands; what the window does
    // with an opened picture; the command line's file.
    Session session_;
    ShownFile shown_;
    StartFile startFile_;
    // The dialogs of the File menu's commands, in the order of the commands;
    // each made at its first use.
    std::vector<CommandDialog> dialogs_;
};

}  // namespace strview
