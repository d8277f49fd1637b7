#pragma once
// The main window: one File menu, a fixed scrolling view of the shown picture
// that zooms, and a status bar that inspects it. Files dropped on it or named
// on the command line open as from the menu; F5 opens the shown file again.

#include "ui/command_frame.h"
#include "ui/dropped_file.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/view_zoom.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;

namespace strview {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1 = nullptr;
    PictureView* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    PixelInspector* Inspector1 = nullptr;
    QLabel* ZoomText1 = nullptr;
    ViewZoom* Zoom1 = nullptr;
    QMenu* File1 = nullptr;

    QAction* OpenStr1 = nullptr;
    QAction* SaveasBitmap1 = nullptr;
    QAction* OpenBitmap1 = nullptr;  // a separator, named as it always was
    QAction* OpenBitmap2 = nullptr;
    QAction* SaveasStr1 = nullptr;
    QAction* N1 = nullptr;
    QAction* OpenWAD1 = nullptr;
    QAction* SaveinWAD1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Exit1 = nullptr;

    FileDialog* OpenDialog1 = nullptr;
    FileDialog* SaveDialog1 = nullptr;
    FileDialog* OpenDialog2 = nullptr;
    FileDialog* SaveDialog2 = nullptr;
    FileDialog* OpenDialog3 = nullptr;
    FileDialog* SaveDialog3 = nullptr;

    // Shows the window maximized and, once it is shown, opens the file named
    // on the command line, if any.
    void start(const std::optional<QString>& fileName);

    // Opens a file as a drop of it would: its kind by its extension, an
    // error box for another extension.
    void openNamed(const QString& fileName);

public slots:
    void OpenStr1Click();
    void SaveasStr1Click();
    void SaveasBitmap1Click();
    void OpenBitmap2Click();
    void OpenWAD1Click();
    void SaveinWAD1Click();
    void Exit1Click();
    // F5: opens the shown picture's file again, as its open command did.
    void reloadShown();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    void buildDialogs();
    void buildStatusBar();
    void buildKeys();

    // The file work of the three open commands.
    void openStr(const std::filesystem::path& path);
    void openWad(const std::filesystem::path& path);
    void openBitmap(const std::filesystem::path& path);
    // Opens the file as its open command would, minus the dialog; true when
    // it opened.
    bool openWithoutDialog(const DroppedFile& file);
    // Opens a dropped file, and its command's dialog then offers it next time.
    void openDropped(const DroppedFile& dropped);
    // Shows a newly opened picture, names its file in the caption and tells
    // the status bar where it came from.
    void showOpened(const Picture& picture, FileKind kind, const std::filesystem::path& path,
                    std::function<std::uint64_t(int x, int y)> byteOffset);
    // The pixel under a mouse that stays put changes when the view scrolls.
    void inspectUnderMouse();
    void showZoom();

    // The file of the shown picture, for F5; none before anything is opened.
    std::optional<DroppedFile> shownFile_;
};

}  // namespace strview
