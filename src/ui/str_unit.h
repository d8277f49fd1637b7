#pragma once
// The main window: one File menu and a fixed scrolling view of the shown picture.

#include "ui/command_frame.h"
#include "ui/picture_view.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QScrollArea;

namespace strview {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1 = nullptr;
    PictureView* Image1 = nullptr;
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

private:
    void buildMenu();
    void buildDialogs();
    // Shows a newly opened picture and names its file in the caption.
    void showOpened(const TBitmap& picture, const std::filesystem::path& path);
};

}  // namespace strview
