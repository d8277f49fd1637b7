#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/dropped_file.h"
#include "ui/file_follower.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/scroll_keys.h"
#include "ui/view_settings.h"
#include "ui/view_zoom.h"
#include "viewer/messages.h"
#include "viewer/text.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

namespace strview {

namespace {

// How long the status bar tells of a save, or of the view's W key.
constexpr int kSavedMs = 5000;
constexpr int kHintMs = 4000;

QString programTitle()
{
    return qText(applicationTitle(toPath(QCoreApplication::applicationFilePath())));
}

// An item of a menu made from its command: caption, object name, keys, check
// box, and the separator before it.
QAction* addCommand(QMenu* menu, const Command& command)
{
    if (command.separatorBefore)
        menu->addSeparator()->setObjectName(QString::fromLatin1(command.separatorBefore));
    QAction* item = menu->addAction(qText(uiText(command.caption)));
    item->setObjectName(QString::fromLatin1(command.objectName));
    QList<QKeySequence> keys;
    for (const char* key : command.keys)
        if (key)
            keys << QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::PortableText);
    item->setShortcuts(keys);
    item->setCheckable(command.checkable);
    return item;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle());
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
    scrollArea_->setGeometry(viewPlace(false));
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

void MainWindow::start(const std::optional<std::filesystem::path>& file)
{
    showMaximized();
    if (!file)
        return;
    // Against the folder the program started in, before a dialog changes it.
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(*file, failed);
    if (failed)
        absolute = *file;
    QTimer::singleShot(0, this, [this, absolute] { openNamed(absolute); });
}

void MainWindow::openNamed(const std::filesystem::path& file)
{
    // The box names the file: the command line may have named it long ago,
    // in a menu entry or a script.
    if (const std::optional<OpenRequest> named = requestForNamedFile(file))
        openDropped(*named, qText(namedFailedPrefix(file)));
    else
        showErrorBox(this, qText(namedRefusedText(file)));
}

void MainWindow::buildMenu()
{
    fileMenu_ = menuBar()->addMenu(qText(uiText(kFileMenuCaption)));
    fileMenu_->setObjectName(QString::fromLatin1(kFileMenuName));
    dialogs_.reserve(kDialogCount);
    for (const Command& command : fileMenuCommands()) {
        QAction* item = addCommand(fileMenu_, command);
        if (!command.isFileCommand()) {
            connect(item, &QAction::triggered, this, &MainWindow::close);
            continue;
        }
        connect(item, &QAction::triggered, this, [this, &command] { run(command); });
        dialogs_.emplace_back(this, command, session_.folders());
    }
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

void MainWindow::buildViewMenu()
{
    zoom_ = new ViewZoom(this, scrollArea_, view_);
    zoom_->setObjectName(QStringLiteral("Zoom1"));
    connect(zoom_, &ViewZoom::zoomed, this, &MainWindow::showZoom);
    follower_ = new FileFollower(this);
    connect(follower_, &FileFollower::changed, this, [this] { reopenShown(true); });

    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));
    for (const Command& command : viewMenuCommands()) {
        QAction* action = addCommand(viewMenu_, command);
        // The keys work wherever the focus is in the window, the menu shown or not.
        addAction(action);
        connectViewCommand(command, action);
    }
    fillsWindow_->setChecked(viewFillsWindowSetting());
    placeView();
    connect(fillsWindow_, &QAction::toggled, this, &MainWindow::setViewFillsWindow);
}

void MainWindow::connectViewCommand(const Command& command, QAction* action)
{
    switch (command.id) {
    case CommandId::zoomIn:
        connect(action, &QAction::triggered, zoom_, &ViewZoom::zoomIn);
        break;
    case CommandId::zoomOut:
        connect(action, &QAction::triggered, zoom_, &ViewZoom::zoomOut);
        break;
    case CommandId::actualSize:
        connect(action, &QAction::triggered, zoom_, &ViewZoom::actualSize);
        break;
    case CommandId::fitToView:
        connect(action, &QAction::triggered, zoom_, &ViewZoom::fitToView);
        break;
    case CommandId::viewFillsWindow:
        fillsWindow_ = action;  // connected once the setting is read
        break;
    case CommandId::pageGrid:
        pageGrid_ = action;
        connect(action, &QAction::toggled, this, [this](bool on) {
            view_->setPageGrid(on);
            inspector_->setPagesTold(on);
            inspectUnderMouse();
        });
        break;
    case CommandId::reload:
        connect(action, &QAction::triggered, this, &MainWindow::reloadShown);
        break;
    case CommandId::followFile:
        followFile_ = action;
        connect(action, &QAction::toggled, follower_, &FileFollower::setOn);
        break;
    default:
        break;
    }
}

QRect MainWindow::viewPlace(bool fillsWindow) const
{
    const QWidget* client = centralWidget();
    const Rect place = strview::viewPlace(fillsWindow, client ? Size{client->width(), client->height()} : Size{});
    return QRect(place.left, place.top, place.width, place.height);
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
    if (!wouldFitOnlyTheWindow(Size{shown.width(), shown.height()}, Size{box.width(), box.height()},
                               Size{window.width(), window.height()}))
        return;
    hintGiven_ = true;
    tell(qText(fillTheWindowHint()), kHintMs);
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
    zoomText_->setText(qText(zoomText(view_->zoom())));
    zoomText_->setVisible(!zoomText_->text().isEmpty());
    inspectUnderMouse();
    hintAtFillingTheWindow();
}

void MainWindow::run(const Command& command)
{
    const std::optional<std::filesystem::path> chosen = dialogs_[command.dialog->index].choose();
    if (!chosen)
        return;
    if (command.opens)
        runFileWork(this, [&] { open(OpenRequest{command.kind, &command, *chosen}); });
    else
        runFileWork(this, [&] { save(command, *chosen); });
}

void MainWindow::open(const OpenRequest& request)
{
    session_.open(request);
    showOpened();
}

void MainWindow::save(const Command& command, const std::filesystem::path& path)
{
    tell(qText(Session::save(command, path, view_->picture())), kSavedMs);
}

void MainWindow::showOpened()
{
    view_->show(session_.picture());
    inspector_->showPicture(session_.picture(), session_.origin());
    inspectUnderMouse();
    const std::filesystem::path& file = session_.origin().file;
    follower_->follow(fromPath(file));
    if (reloadFailureShown_) {
        reloadFailureShown_ = false;
        statusBar_->clearMessage();
    }
    hintAtFillingTheWindow();
    setWindowTitle(qText(titleWithFile(file, programTitle().toStdString())));
}

void MainWindow::inspectUnderMouse()
{
    if (!view_->underMouse())
        return;
    const QPoint at = view_->pictureAt(view_->mapFromGlobal(QCursor::pos()));
    inspector_->pointAt(at.x(), at.y());
}

void MainWindow::openDropped(const OpenRequest& dropped, const QString& failurePrefix)
{
    if (runFileWork(this, [&] { open(dropped); }, failurePrefix))
        session_.rememberOpened(dropped);
}

void MainWindow::reloadShown()
{
    reopenShown(false);
}

void MainWindow::reopenShown(bool quietly)
{
    if (!session_.shownFile())
        return;
    QScrollBar* across = scrollArea_->horizontalScrollBar();
    QScrollBar* down = scrollArea_->verticalScrollBar();
    const QPoint scrolled(across->value(), down->value());
    // A copy: opening replaces the shown file's record.
    const OpenRequest shown = *session_.shownFile();
    const auto work = [&] { open(shown); };
    if (quietly) {
        // A file caught half-written, or gone for a moment: the next change
        // tries again.
        if (const std::optional<QString> failure = fileWorkFailure(work)) {
            reloadFailureShown_ = true;
            tell(qText(notReloadedText(shown.file, failure->toStdString())));
            return;
        }
    } else if (!runFileWork(this, work)) {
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
    const std::optional<OpenRequest> dropped = droppedFile(*event->mimeData());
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
            showErrorBox(this, qText(dropRefusedText()));
    });
}

}  // namespace strview
