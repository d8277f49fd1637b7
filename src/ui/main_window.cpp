#include "ui/main_window.h"

#include "formats/registry.h"
#include "ui/app_title.h"
#include "ui/scroll_keys.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace strview {

namespace {

const char* const kDropRefused = "strview opens .str, .wad and .bmp files; drop one file at a time";
const char* const kNamedRefused = "Cannot open %1: strview opens .str, .wad and .bmp files";

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle(QCoreApplication::applicationFilePath()));
    setGeometry(192, 107, 435, 300);
    // Built into the program, so that it shows before it is installed too.
    setWindowIcon(QIcon(QStringLiteral(":/strview.svg")));
    // The classic face of the program: button-face background, small sans-serif type.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(11);
    setFont(face);

    auto* client = new QWidget(this);
    setCentralWidget(client);

    // The viewport keeps its place and size whatever the window's size.
    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(12, 33, 589, 369);
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setLineWidth(2);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()}) {
        bar->setSingleStep(8);
        bar->setTracking(false);  // the picture follows the thumb when it is released
    }

    Image1 = new PictureView;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->resize(105, 105);
    ScrollBox1->setWidget(Image1);
    // The view takes the keys; the frame around it is no second stop for Tab.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    new ScrollKeys(Image1, ScrollBox1);

    buildMenu();
    buildDialogs();
    buildStatusBar();
    buildKeys();
    setAcceptDrops(true);
}

void MainWindow::start(const std::optional<QString>& fileName)
{
    showMaximized();
    if (!fileName)
        return;
    // Against the folder the program started in, before a dialog changes it.
    const QString absolute = QFileInfo(*fileName).absoluteFilePath();
    QTimer::singleShot(0, this, [this, absolute] { openNamed(absolute); });
}

void MainWindow::openNamed(const QString& fileName)
{
    if (const std::optional<DroppedFile> named = namedFile(fileName))
        openDropped(*named);
    else
        showErrorBox(this, tr(kNamedRefused).arg(fileName));
}

void MainWindow::buildMenu()
{
    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));

    OpenStr1 = addItem(File1, "OpenStr1", tr("&Open Str"));
    SaveasBitmap1 = addItem(File1, "SaveasBitmap1", tr("&Save as Bitmap"));
    OpenBitmap1 = addSeparator(File1, "OpenBitmap1");
    OpenBitmap2 = addItem(File1, "OpenBitmap2", tr("Open Bitmap"));
    SaveasStr1 = addItem(File1, "SaveasStr1", tr("Save as Str"));
    N1 = addSeparator(File1, "N1");
    OpenWAD1 = addItem(File1, "OpenWAD1", tr("Open WAD"));
    SaveinWAD1 = addItem(File1, "SaveinWAD1", tr("Save in WAD"));
    N2 = addSeparator(File1, "N2");
    Exit1 = addItem(File1, "Exit1", tr("&Exit"));

    connect(OpenStr1, &QAction::triggered, this, &MainWindow::OpenStr1Click);
    connect(SaveasBitmap1, &QAction::triggered, this, &MainWindow::SaveasBitmap1Click);
    connect(OpenBitmap2, &QAction::triggered, this, &MainWindow::OpenBitmap2Click);
    connect(SaveasStr1, &QAction::triggered, this, &MainWindow::SaveasStr1Click);
    connect(OpenWAD1, &QAction::triggered, this, &MainWindow::OpenWAD1Click);
    connect(SaveinWAD1, &QAction::triggered, this, &MainWindow::SaveinWAD1Click);
    connect(Exit1, &QAction::triggered, this, &MainWindow::Exit1Click);
}

void MainWindow::buildDialogs()
{
    using Purpose = FileDialog::Purpose;
    OpenDialog1 = new FileDialog(this, QStringLiteral("OpenDialog1"), Purpose::open,
                                 QStringLiteral("Tomb Raider STR file (*.str)"), QStringLiteral("str"));
    SaveDialog1 = new FileDialog(this, QStringLiteral("SaveDialog1"), Purpose::save,
                                 QStringLiteral("Windows Bitmaps (*.bmp)"), QStringLiteral("bmp"));
    OpenDialog2 = new FileDialog(this, QStringLiteral("OpenDialog2"), Purpose::open,
                                 QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral("bmp"));
    SaveDialog2 = new FileDialog(this, QStringLiteral("SaveDialog2"), Purpose::save,
                                 QStringLiteral("Tomb Raider Str file (*.str)"), QStringLiteral("str"));
    OpenDialog3 = new FileDialog(this, QStringLiteral("OpenDialog3"), Purpose::open,
                                 QStringLiteral("Tomb Raider WAD (*.wad)"), QStringLiteral("wad"));
    SaveDialog3 = new FileDialog(this, QStringLiteral("SaveDialog3"), Purpose::save,
                                 QStringLiteral("Tomb Raider Wad (*.wad)"), QStringLiteral("wad"));
}

void MainWindow::buildStatusBar()
{
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    Inspector1 = new PixelInspector(StatusBar1);
    Inspector1->setObjectName(QStringLiteral("Inspector1"));
    connect(Image1, &PictureView::pointerMoved, Inspector1, &PixelInspector::pointAt);
    connect(Image1, &PictureView::pointerLeft, Inspector1, &PixelInspector::pointAway);
    for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &MainWindow::inspectUnderMouse);
    // Told only when it is not 1:1.
    ZoomText1 = new QLabel;
    ZoomText1->setObjectName(QStringLiteral("ZoomText1"));
    ZoomText1->hide();
    StatusBar1->addPermanentWidget(ZoomText1);
}

void MainWindow::buildKeys()
{
    Zoom1 = new ViewZoom(this, ScrollBox1, Image1);
    connect(Zoom1, &ViewZoom::zoomed, this, &MainWindow::showZoom);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &MainWindow::reloadShown);
}

void MainWindow::showZoom()
{
    ZoomText1->setText(zoomText(Image1->zoom()));
    ZoomText1->setVisible(!ZoomText1->text().isEmpty());
    inspectUnderMouse();
}

void MainWindow::showOpened(const Picture& picture, FileKind kind, const std::filesystem::path& path,
                        std::function<std::uint64_t(int x, int y)> byteOffset)
{
    Image1->show(picture);
    shownFile_ = DroppedFile{kind, fromPath(path)};
    Inspector1->showPicture(picture, PictureOrigin{fromPath(path), std::move(byteOffset)});
    inspectUnderMouse();
    setWindowTitle(fromPath(path.filename()) + QStringLiteral(" - ") +
                   applicationTitle(QCoreApplication::applicationFilePath()));
}

void MainWindow::inspectUnderMouse()
{
    if (!Image1->underMouse())
        return;
    const QPoint at = Image1->pictureAt(Image1->mapFromGlobal(QCursor::pos()));
    Inspector1->pointAt(at.x(), at.y());
}

void MainWindow::openStr(const std::filesystem::path& path)
{
    const OpenedPicture read = readPicture(FileKind::str, path);
    showOpened(read.picture, FileKind::str, path, [at = *read.info.stored](int x, int y) { return at.at(x, y); });
}

void MainWindow::openWad(const std::filesystem::path& path)
{
    const OpenedPicture read = readPicture(FileKind::wad, path);
    showOpened(read.picture, FileKind::wad, path, [at = *read.info.stored](int x, int y) { return at.at(x, y); });
}

void MainWindow::openBitmap(const std::filesystem::path& path)
{
    showOpened(readPicture(FileKind::bmp, path).picture, FileKind::bmp, path, {});
}

bool MainWindow::openWithoutDialog(const DroppedFile& file)
{
    void (MainWindow::*open)(const std::filesystem::path&) = nullptr;
    switch (file.kind) {
    case FileKind::str:
        open = &MainWindow::openStr;
        break;
    case FileKind::wad:
        open = &MainWindow::openWad;
        break;
    case FileKind::bmp:
        open = &MainWindow::openBitmap;
        break;
    case FileKind::png:  // never named: namedFile() leaves it to strconv
        return false;
    }
    return runFileWork(this, file.fileName, [this, open](const auto& path) { (this->*open)(path); });
}

void MainWindow::openDropped(const DroppedFile& dropped)
{
    FileDialog* dialog = nullptr;
    switch (dropped.kind) {
    case FileKind::str:
        dialog = OpenDialog1;
        break;
    case FileKind::wad:
        dialog = OpenDialog3;
        break;
    case FileKind::bmp:
        dialog = OpenDialog2;
        break;
    case FileKind::png:  // never named: namedFile() leaves it to strconv
        return;
    }
    if (openWithoutDialog(dropped))
        dialog->remember(dropped.fileName);
}

void MainWindow::reloadShown()
{
    if (!shownFile_)
        return;
    QScrollBar* across = ScrollBox1->horizontalScrollBar();
    QScrollBar* down = ScrollBox1->verticalScrollBar();
    const QPoint scrolled(across->value(), down->value());
    // A copy: opening replaces the shown file's record.
    if (openWithoutDialog(DroppedFile(*shownFile_))) {
        // As far as the picture's new size lets the bars go.
        across->setValue(scrolled.x());
        down->setValue(scrolled.y());
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any files are taken in, so that a drop of the wrong ones can say why
    // nothing opens. A copy, never a move: the file stays where it was.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<DroppedFile> dropped = droppedFile(*event->mimeData());
    if (dropped) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The work and any box wait until the drop is over, so the program the
    // file came from is not kept waiting for them.
    QTimer::singleShot(0, this, [this, dropped] {
        if (dropped)
            openDropped(*dropped);
        else
            showErrorBox(this, tr(kDropRefused));
    });
}

void MainWindow::OpenStr1Click()
{
    runFileCommand(this, *OpenDialog1, [this](const auto& path) { openStr(path); });
}

void MainWindow::SaveasStr1Click()
{
    runFileCommand(this, *SaveDialog2, [this](const auto& path) { writePicture(FileKind::str, path, Image1->picture()); });
}

void MainWindow::SaveasBitmap1Click()
{
    runFileCommand(this, *SaveDialog1, [this](const auto& path) { writePicture(FileKind::bmp, path, Image1->picture()); });
}

void MainWindow::OpenBitmap2Click()
{
    runFileCommand(this, *OpenDialog2, [this](const auto& path) { openBitmap(path); });
}

void MainWindow::OpenWAD1Click()
{
    runFileCommand(this, *OpenDialog3, [this](const auto& path) { openWad(path); });
}

void MainWindow::SaveinWAD1Click()
{
    runFileCommand(this, *SaveDialog3, [this](const auto& path) { writePicture(FileKind::wad, path, Image1->picture()); });
}

void MainWindow::Exit1Click()
{
    close();
}

}  // namespace strview
