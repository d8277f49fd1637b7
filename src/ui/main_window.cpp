#include "ui/main_window.h"

#include "formats/registry.h"
#include "ui/app_title.h"
#include "ui/command_frame.h"
#include "ui/file_follower.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/scroll_keys.h"
#include "ui/view_settings.h"
#include "ui/view_zoom.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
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
    // Whether the picture is texture pages stacked (the status bar tells the page).
    bool stacksPages;
    // What the status bar says after a save: the file's name, the width and
    // height and the pixel form of what it now holds.
    const char* saved;
};

namespace {

#define STRVIEW_CAPTION(text) QT_TRANSLATE_NOOP("strview::MainWindow", text)

// In the menu's order.
constexpr const char* kSavedPicture = STRVIEW_CAPTION("Saved %1: %2 x %3 pixels, %4");

constexpr std::array kFileCommands{
    FileCommand{"OpenStr1", STRVIEW_CAPTION("&Open Str"), nullptr, FileKind::str, true, "OpenDialog1",
                "Tomb Raider STR file (*.str)", true, false, nullptr},
    FileCommand{"SaveasBitmap1", STRVIEW_CAPTION("&Save as Bitmap"), nullptr, FileKind::bmp, false, "SaveDialog1",
                "Windows Bitmaps (*.bmp)", false, false, kSavedPicture},
    FileCommand{"OpenBitmap2", STRVIEW_CAPTION("Open Bitmap"), "OpenBitmap1", FileKind::bmp, true, "OpenDialog2",
                "Windows Bitmap (*.bmp)", false, false, nullptr},
    FileCommand{"SaveasStr1", STRVIEW_CAPTION("Save as Str"), nullptr, FileKind::str, false, "SaveDialog2",
                "Tomb Raider Str file (*.str)", false, false, kSavedPicture},
    FileCommand{"OpenWAD1", STRVIEW_CAPTION("Open WAD"), "N1", FileKind::wad, true, "OpenDialog3",
                "Tomb Raider WAD (*.wad)", true, true, nullptr},
    FileCommand{"SaveinWAD1", STRVIEW_CAPTION("Save in WAD"), nullptr, FileKind::wad, false, "SaveDialog3",
                "Tomb Raider Wad (*.wad)", false, false, STRVIEW_CAPTION("Saved %1: block %2 x %3 rewritten")},
};

#undef STRVIEW_CAPTION

const char* const kDropRefused = "strview opens .str, .wad, .bmp and .png files; drop one file at a time";
const char* const kNamedRefused = "Cannot open %1: strview opens .str, .wad, .bmp and .png files";
const char* const kNamedFailed = "Cannot open %1: ";

// How long the status bar tells of a save, or of the view's W key.
constexpr int kSavedMs = 5000;
constexpr int kHintMs = 4000;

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
    // Its size, for a view that fills the window.
    client->installEventFilter(this);

    // The viewport keeps its place and size whatever the window's size.
    scrollArea_ = new QScrollArea(client);
    scrollArea_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollArea_->setGeometry(kViewPlace);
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
    buildViewMenu();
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
    // The box names the file: the command line may have named it long ago,
    // in a menu entry or a script.
    if (const std::optional<DroppedFile> named = namedFile(fileName))
        openDropped(*named, tr(kNamedFailed).arg(fileName));
    else
        showErrorBox(this, tr(kNamedRefused).arg(fileName));
}

void MainWindow::buildMenu()
{
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    dialogs_.reserve(kFileCommands.size());
    for (const FileCommand& command : kFileCommands) {
        if (command.separator)
            addSeparator(fileMenu_, command.separator);
        connect(addItem(fileMenu_, command.item, tr(command.caption)), &QAction::triggered, this,
                [this, &command] { run(command); });
        dialogs_.emplace_back(this, command.dialog,
                              command.opens ? FileDialog::Purpose::open : FileDialog::Purpose::save, command.filter,
                              QString::fromLatin1(extensionOf(command.kind)));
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

QAction* MainWindow::addViewAction(const char* name, const QString& caption, const QKeySequence& key)
{
    QAction* action = viewMenu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The keys work wherever the focus is in the window, the menu shown or not.
    addAction(action);
    return action;
}

void MainWindow::buildViewMenu()
{
    zoom_ = new ViewZoom(this, scrollArea_, view_);
    zoom_->setObjectName(QStringLiteral("Zoom1"));
    connect(zoom_, &ViewZoom::zoomed, this, &MainWindow::showZoom);

    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));
    QAction* zoomIn = addViewAction("zoomIn", tr("Zoom &in"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, zoom_, &ViewZoom::zoomIn);
    connect(addViewAction("zoomOut", tr("Zoom &out"), QKeySequence(Qt::CTRL | Qt::Key_Minus)), &QAction::triggered,
            zoom_, &ViewZoom::zoomOut);
    connect(addViewAction("actualSize", tr("&Actual size (1:1)"), QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, zoom_, &ViewZoom::actualSize);
    connect(addViewAction("fitToView", tr("&Fit to view"), QKeySequence(Qt::Key_F)), &QAction::triggered, zoom_,
            &ViewZoom::fitToView);
    viewMenu_->addSeparator();

    fillsWindow_ = addViewAction("viewFillsWindow", tr("View fills the &window"), QKeySequence(Qt::Key_W));
    fillsWindow_->setCheckable(true);
    fillsWindow_->setChecked(viewFillsWindowSetting());
    placeView();
    connect(fillsWindow_, &QAction::toggled, this, &MainWindow::setViewFillsWindow);

    pageGrid_ = addViewAction("pageGrid", tr("Texture-page &grid"), QKeySequence(Qt::Key_G));
    pageGrid_->setCheckable(true);
    connect(pageGrid_, &QAction::toggled, this, [this](bool on) {
        view_->setPageGrid(on);
        inspector_->setPagesTold(on);
        inspectUnderMouse();
    });
    viewMenu_->addSeparator();

    connect(addViewAction("reload", tr("&Reload"), QKeySequence(Qt::Key_F5)), &QAction::triggered, this,
            &MainWindow::reloadShown);
    follower_ = new FileFollower(this);
    followFile_ = addViewAction("followFile", tr("Follow file &changes"), QKeySequence());
    followFile_->setCheckable(true);
    connect(followFile_, &QAction::toggled, follower_, &FileFollower::setOn);
    connect(follower_, &FileFollower::changed, this, [this] { reopenShown(true); });
}

QRect MainWindow::viewPlace(bool fillsWindow) const
{
    if (!fillsWindow)
        return kViewPlace;
    // The fixed place's left and top margins, and its left margin on the
    // right and at the bottom.
    const QSize client = centralWidget()->size();
    const int margin = kViewPlace.left();
    return QRect(kViewPlace.topLeft(), QSize(std::max(1, client.width() - kViewPlace.left() - margin),
                                             std::max(1, client.height() - kViewPlace.top() - margin)));
}

void MainWindow::placeView()
{
    scrollArea_->setGeometry(viewPlace(fillsWindow_->isChecked()));
}

void MainWindow::setViewFillsWindow(bool fills)
{
    setViewFillsWindowSetting(fills);
    placeView();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize && fillsWindow_ && fillsWindow_->isChecked())
        placeView();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::hintAtFillingTheWindow()
{
    if (hintGiven_ || fillsWindow_->isChecked() || view_->picture().isEmpty())
        return;
    const QSize shown = view_->size();
    const QSize frame(2 * scrollArea_->frameWidth(), 2 * scrollArea_->frameWidth());
    const QSize box = scrollArea_->maximumViewportSize();
    const QSize window = viewPlace(true).size() - frame;
    const bool fitsBox = shown.width() <= box.width() && shown.height() <= box.height();
    const bool fitsWindow = shown.width() <= window.width() && shown.height() <= window.height();
    if (fitsBox || !fitsWindow)
        return;
    hintGiven_ = true;
    tell(tr("W: let the view fill the window"), kHintMs);
}

void MainWindow::tell(const QString& message, int milliseconds)
{
    // A message hides the picture's and the pixel's texts while it shows;
    // the window needs no less room for it than for them.
    if (statusBar_->minimumWidth() == 0)
        statusBar_->setMinimumWidth(statusBar_->minimumSizeHint().width());
    statusBar_->showMessage(message, milliseconds);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The view's menu: over the viewport with the mouse, or by the Menu key
    // anywhere in the window (then at the middle of the viewport).
    const bool overView = scrollArea_->rect().contains(scrollArea_->mapFrom(this, event->pos()));
    if (event->reason() == QContextMenuEvent::Mouse && !overView) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : scrollArea_->viewport()->mapToGlobal(scrollArea_->viewport()->rect().center());
    event->accept();
    viewMenu_->popup(at);
}

void MainWindow::showZoom()
{
    zoomText_->setText(zoomText(view_->zoom()));
    zoomText_->setVisible(!zoomText_->text().isEmpty());
    inspectUnderMouse();
    hintAtFillingTheWindow();
}

const FileCommand* MainWindow::opener(FileKind kind) const
{
    for (const FileCommand& command : kFileCommands)
        if (command.opens && command.kind == kind)
            return &command;
    return nullptr;
}

CommandDialog& MainWindow::dialogOf(const FileCommand& command)
{
    return dialogs_[static_cast<std::size_t>(&command - kFileCommands.data())];
}

void MainWindow::run(const FileCommand& command)
{
    runFileCommand(this, dialogOf(command), [this, &command](const std::filesystem::path& path) {
        command.opens ? open(command.kind, path) : save(command, path);
    });
}

void MainWindow::open(FileKind kind, const std::filesystem::path& path)
{
    const OpenedPicture opened = readPicture(kind, path);
    const FileCommand* command = opener(kind);
    const bool tellsOffset = command && command->tellsOffset;
    showOpened(opened.picture, kind, path, tellsOffset ? opened.info.stored : std::nullopt);
}

void MainWindow::save(const FileCommand& command, const std::filesystem::path& path)
{
    writePicture(command.kind, path, view_->picture());
    // What the file now holds, from its header: an STR file is 640 wide
    // whatever the picture's width. Only told; the save has succeeded.
    const QString name = fromPath(path.filename());
    QString said = tr("Saved %1").arg(name);
    try {
        const PictureInfo info = openReader(command.kind, path)->info();
        said = tr(command.saved).arg(name, QString::number(info.width), QString::number(info.height),
                                     QString::fromStdString(pixelFormName(info.form)));
    } catch (const std::exception&) {
    }
    tell(said, kSavedMs);
}

void MainWindow::showOpened(const Picture& picture, FileKind kind, const std::filesystem::path& path,
                            const std::optional<StoredPixels>& stored)
{
    view_->show(picture);
    shownFile_ = DroppedFile{kind, fromPath(path)};
    std::function<std::uint64_t(int, int)> byteOffset;
    if (stored)
        byteOffset = [at = *stored](int x, int y) { return at.at(x, y); };
    const FileCommand* command = opener(kind);
    inspector_->showPicture(picture,
                            PictureOrigin{fromPath(path), std::move(byteOffset), command && command->stacksPages});
    inspectUnderMouse();
    follower_->follow(shownFile_->fileName);
    if (reloadFailureShown_) {
        reloadFailureShown_ = false;
        statusBar_->clearMessage();
    }
    hintAtFillingTheWindow();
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

void MainWindow::openDropped(const DroppedFile& dropped, const QString& failurePrefix)
{
    const auto work = [this, kind = dropped.kind](const auto& path) { open(kind, path); };
    if (!runFileWork(this, dropped.fileName, work, failurePrefix))
        return;
    if (const FileCommand* command = opener(dropped.kind))
        dialogOf(*command).remember(dropped.fileName);
    else  // a PNG file: no dialog of its own, but the dialogs start in its folder
        QDir::setCurrent(QFileInfo(dropped.fileName).absolutePath());
}

void MainWindow::reloadShown()
{
    reopenShown(false);
}

void MainWindow::reopenShown(bool quietly)
{
    if (!shownFile_)
        return;
    QScrollBar* across = scrollArea_->horizontalScrollBar();
    QScrollBar* down = scrollArea_->verticalScrollBar();
    const QPoint scrolled(across->value(), down->value());
    // A copy: opening replaces the shown file's record.
    const DroppedFile shown = *shownFile_;
    const auto work = [this, kind = shown.kind](const auto& path) { open(kind, path); };
    if (quietly) {
        // A file caught half-written, or gone for a moment: the next change
        // tries again.
        if (const std::optional<QString> failure = fileWorkFailure(shown.fileName, work)) {
            reloadFailureShown_ = true;
            tell(tr("Not reloaded: %1: %2").arg(QFileInfo(shown.fileName).fileName(), withFullStop(*failure)));
            return;
        }
    } else if (!openWithoutDialog(shown)) {
        return;
    }
    // As far as the picture's new size lets the bars go.
    across->setValue(scrolled.x());
    down->setValue(scrolled.y());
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
