#include "ui/main_window.h"

#include "formats/registry.h"
#include "ui/app_title.h"
#include "ui/command_frame.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/scroll_keys.h"
#include "ui/view_zoom.h"

#include <QAction>
#include <QApplication>
#include <QDir>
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

#include <array>

namespace strview {

// One command of the File menu: its item, the dialog it asks in, and what it
// does with the chosen file. The menu, the dialogs, the drops and F5 all
// come from this one table.
struct FileCommand {
    const char* item;       // the item's object name
    const char* caption;
    const char* separator;  // the object name of a separator before the item, if any
    FileKind kind;
    bool opens;             // an open command, or a save command
    const char* dialog;     // the dialog's object name
    const char* filter;
    // Whether the status bar tells where a pixel lies in the file. A bitmap's
    // rows may lie bottom-up or compressed, so its pixels are told without.
    bool tellsOffset;
};

namespace {

#define STRVIEW_CAPTION(text) QT_TRANSLATE_NOOP("strview::MainWindow", text)

// In the menu's order.
constexpr std::array kFileCommands{
    FileCommand{"OpenStr1", STRVIEW_CAPTION("&Open Str"), nullptr, FileKind::str, true, "OpenDialog1",
                "Tomb Raider STR file (*.str)", true},
    FileCommand{"SaveasBitmap1", STRVIEW_CAPTION("&Save as Bitmap"), nullptr, FileKind::bmp, false, "SaveDialog1",
                "Windows Bitmaps (*.bmp)", false},
    FileCommand{"OpenBitmap2", STRVIEW_CAPTION("Open Bitmap"), "OpenBitmap1", FileKind::bmp, true, "OpenDialog2",
                "Windows Bitmap (*.bmp)", false},
    FileCommand{"SaveasStr1", STRVIEW_CAPTION("Save as Str"), nullptr, FileKind::str, false, "SaveDialog2",
                "Tomb Raider Str file (*.str)", false},
    FileCommand{"OpenWAD1", STRVIEW_CAPTION("Open WAD"), "N1", FileKind::wad, true, "OpenDialog3",
                "Tomb Raider WAD (*.wad)", true},
    FileCommand{"SaveinWAD1", STRVIEW_CAPTION("Save in WAD"), nullptr, FileKind::wad, false, "SaveDialog3",
                "Tomb Raider Wad (*.wad)", false},
};

#undef STRVIEW_CAPTION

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
    scrollArea_ = new QScrollArea(client);
    scrollArea_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollArea_->setGeometry(12, 33, 589, 369);
    scrollArea_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    scrollArea_->setLineWidth(2);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QScrollBar* bar : {scrollArea_->horizontalScrollBar(), scrollArea_->verticalScrollBar()}) {
        bar->setSingleStep(8);
        bar->setTracking(false);  // the picture follows the thumb when it is released
    }

    view_ = new PictureView;
    view_->setObjectName(QStringLiteral("Image1"));
    view_->resize(105, 105);
    scrollArea_->setWidget(view_);
    // The view takes the keys; the frame around it is no second stop for Tab.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    new ScrollKeys(view_, scrollArea_);

    buildMenu();
    buildStatusBar();
    buildKeys();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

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
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    for (const FileCommand& command : kFileCommands) {
        if (command.separator)
            addSeparator(fileMenu_, command.separator);
        connect(addItem(fileMenu_, command.item, tr(command.caption)), &QAction::triggered, this,
                [this, &command] { run(command); });
        const QString suffix = QString::fromLatin1(extensionOf(command.kind));
        dialogs_.push_back(new FileDialog(this, QString::fromLatin1(command.dialog),
                                          command.opens ? FileDialog::Purpose::open : FileDialog::Purpose::save,
                                          QString::fromLatin1(command.filter), suffix));
    }
    addSeparator(fileMenu_, "N2");
    connect(addItem(fileMenu_, "Exit1", tr("&Exit")), &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::buildStatusBar()
{
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(statusBar_);
    inspector_ = new PixelInspector(statusBar_);
    inspector_->setObjectName(QStringLiteral("Inspector1"));
    connect(view_, &PictureView::pointerMoved, inspector_, &PixelInspector::pointAt);
    connect(view_, &PictureView::pointerLeft, inspector_, &PixelInspector::pointAway);
    for (QScrollBar* bar : {scrollArea_->horizontalScrollBar(), scrollArea_->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &MainWindow::inspectUnderMouse);
    // Told only when it is not 1:1.
    zoomText_ = new QLabel;
    zoomText_->setObjectName(QStringLiteral("ZoomText1"));
    zoomText_->hide();
    statusBar_->addPermanentWidget(zoomText_);
}

void MainWindow::buildKeys()
{
    zoom_ = new ViewZoom(this, scrollArea_, view_);
    zoom_->setObjectName(QStringLiteral("Zoom1"));
    connect(zoom_, &ViewZoom::zoomed, this, &MainWindow::showZoom);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &MainWindow::reloadShown);
}

void MainWindow::showZoom()
{
    zoomText_->setText(zoomText(view_->zoom()));
    zoomText_->setVisible(!zoomText_->text().isEmpty());
    inspectUnderMouse();
}

const FileCommand* MainWindow::opener(FileKind kind) const
{
    for (const FileCommand& command : kFileCommands)
        if (command.opens && command.kind == kind)
            return &command;
    return nullptr;
}

FileDialog* MainWindow::dialogOf(const FileCommand& command) const
{
    return dialogs_[static_cast<std::size_t>(&command - kFileCommands.data())];
}

void MainWindow::run(const FileCommand& command)
{
    runFileCommand(this, *dialogOf(command), [this, &command](const std::filesystem::path& path) {
        command.opens ? open(command.kind, path) : save(command.kind, path);
    });
}

void MainWindow::open(FileKind kind, const std::filesystem::path& path)
{
    const OpenedPicture opened = readPicture(kind, path);
    const FileCommand* command = opener(kind);
    const bool tellsOffset = command && command->tellsOffset;
    showOpened(opened.picture, kind, path, tellsOffset ? opened.info.stored : std::nullopt);
}

void MainWindow::save(FileKind kind, const std::filesystem::path& path)
{
    writePicture(kind, path, view_->picture());
}

void MainWindow::showOpened(const Picture& picture, FileKind kind, const std::filesystem::path& path,
                            const std::optional<StoredPixels>& stored)
{
    view_->show(picture);
    shownFile_ = DroppedFile{kind, fromPath(path)};
    std::function<std::uint64_t(int, int)> byteOffset;
    if (stored)
        byteOffset = [at = *stored](int x, int y) { return at.at(x, y); };
    inspector_->showPicture(picture, PictureOrigin{fromPath(path), std::move(byteOffset)});
    inspectUnderMouse();
    setWindowTitle(fromPath(path.filename()) + QStringLiteral(" - ") +
                   applicationTitle(QCoreApplication::applicationFilePath()));
}

void MainWindow::inspectUnderMouse()
{
    if (!view_->underMouse())
        return;
    const QPoint at = view_->pictureAt(view_->mapFromGlobal(QCursor::pos()));
    inspector_->pointAt(at.x(), at.y());
}

bool MainWindow::openWithoutDialog(const DroppedFile& file)
{
    return runFileWork(this, file.fileName, [this, kind = file.kind](const auto& path) { open(kind, path); });
}

void MainWindow::openDropped(const DroppedFile& dropped)
{
    if (!openWithoutDialog(dropped))
        return;
    if (const FileCommand* command = opener(dropped.kind))
        dialogOf(*command)->remember(dropped.fileName);
}

void MainWindow::reloadShown()
{
    if (!shownFile_)
        return;
    QScrollBar* across = scrollArea_->horizontalScrollBar();
    QScrollBar* down = scrollArea_->verticalScrollBar();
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

}  // namespace strview
