#pragma once
// The main window: one File menu, a fixed scrolling view of the shown picture
// and a status bar that inspects it. Files dropped on it open as from the menu.

#include "ui/command_frame.h"
#include "ui/dropped_file.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QScrollArea;
class QStatusBar;

namespace strview {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1 = nullptr;
    PictureView* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    PixelInspector* Inspector1 = nullptr;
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

public slots:
    void OpenStr1Click();
    void SaveasStr1Click();
    void SaveasBitmap1Click();
    void OpenBitmap2Click();
    void OpenWAD1Click();
    void SaveinWAD1Click();
    void Exit1Click();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    void buildDialogs();
    void buildStatusBar();

    // The file work of the three open commands.
    void openStr(const std::filesystem::path& path);
    void openWad(const std::filesystem::path& path);
    void openBitmap(const std::filesystem::path& path);
    // Opens a dropped file as its open command would, minus the dialog,
    // which then offers the file next time.
    void openDropped(const DroppedFile& dropped);
    // Shows a newly opened picture, names its file in the caption and tells
    // the status bar where it came from.
    void showOpened(const TBitmap& picture, const std::filesystem::path& path,
                    std::function<std::uint64_t(int x, int y)> byteOffset);
    // The pixel under a mouse that stays put changes when the view scrolls.
    void inspectUnderMouse();
};

}  // namespace strview
