#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/drag_pan.h"
#include "ui/edit_commands.h"
#include "ui/dropped_file.h"
#include "ui/file_follower.h"
#include "ui/page_commands.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/scroll_keys.h"
#include "ui/view_settings.h"
#include "ui/view_zoom.h"
#include "viewer/folder_order.h"
#include "viewer/messages.h"
#include "viewer/recorded_write.h"
#include "viewer/text.h"
#include "viewer/window_look.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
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

// How soon a followed file held back as half-written is read again.
constexpr int kRecheckMs = 500;
// How long the command line's file waits for the window to show maximized.
constexpr int kShowTries = 40;
constexpr int kShowTryMs = 25;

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

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), fillOffer_(fillOfferChosenSetting())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle());
    setGeometry(kNormalBounds.left, kNormalBounds.top, kNormalBounds.width, kNormalBounds.height);
    // Built into the program, so that it shows before it is installed too.
    setWindowIcon(QIcon(QStringLiteral(":/strview.svg")));
    // The classic face of the program: button-face background, small sans-serif type.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont face(QString::fromLatin1(kFontFamily));
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(kFontPixels);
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
    scrollArea_->setLineWidth(kViewFrameWidth);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QScrollBar* bar : {scrollArea_->horizontalScrollBar(), scrollArea_->verticalScrollBar()}) {
        bar->setSingleStep(kScrollStep);
        // The picture follows the thumb while it is dragged (it used to wait
        // for the release, which felt broken on a large picture).
        bar->setTracking(true);
    }

    view_ = new PictureView;
    view_->setObjectName(QStringLiteral("Image1"));
    view_->resize(kEmptyViewSize.width, kEmptyViewSize.height);
    scrollArea_->setWidget(view_);
    // The view takes the keys; the frame around it is no second stop for Tab.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    new ScrollKeys(view_, scrollArea_);
    new DragPan(view_, scrollArea_);

    buildMenu();
    buildStatusBar();
    buildViewMenu();
    buildFirstStartHelp();
    setAcceptDrops(true);
}

void MainWindow::buildFirstStartHelp()
{
    // Above the viewport: the box keeps its place.
    fillBar_ = new QFrame(centralWidget());
    fillBar_->setObjectName(QStringLiteral("fillBar"));
    fillBar_->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* row = new QHBoxLayout(fillBar_);
    row->setContentsMargins(kFillBarMargins[0], kFillBarMargins[1], kFillBarMargins[2], kFillBarMargins[3]);
    auto* said = new QLabel(qText(fillOfferText()));
    said->setObjectName(QStringLiteral("fillBarText"));
    row->addWidget(said, 1);
    auto* fill = new QPushButton(qText(fillTheWindowChoice()));
    fill->setObjectName(QStringLiteral("fillTheWindow"));
    auto* keep = new QPushButton(qText(keepTheBoxChoice()));
    keep->setObjectName(QStringLiteral("keepTheBox"));
    for (QPushButton* button : {fill, keep}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        row->addWidget(button);
    }
    connect(fill, &QPushButton::clicked, this, [this] { chooseOnTheFillBar(true); });
    connect(keep, &QPushButton::clicked, this, [this] { chooseOnTheFillBar(false); });
    fillBar_->setGeometry(kFillBarPlace.left, kFillBarPlace.top, kFillBarPlace.width, kFillBarPlace.height);
    fillBar_->hide();

    // Over the empty viewport, until a file is opened; drops and clicks go
    // through to the window.
    emptyViewText_ = new QLabel(qText(emptyViewText()), scrollArea_);
    emptyViewText_->setObjectName(QStringLiteral("emptyViewText"));
    emptyViewText_->setAlignment(Qt::AlignCenter);
    emptyViewText_->setWordWrap(true);
    emptyViewText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers the viewport, whose size is known once it is laid out.
    scrollArea_->viewport()->installEventFilter(this);
}

void MainWindow::chooseOnTheFillBar(bool fill)
{
    fillOffer_.chosen();
    setFillOfferChosenSetting();
    fillBar_->hide();
    fillsWindow_->setChecked(fill);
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
    QTimer::singleShot(0, this, [this, absolute] { openWhenShown(absolute, kShowTries); });
}

void MainWindow::openWhenShown(const std::filesystem::path& file, int triesLeft)
{
    // A window manager maps the window at its restored size first and
    // maximizes it a moment later.
    const bool shownAsItStays = isVisible() && (!isMaximized() || size() != normalGeometry().size());
    if (!shownAsItStays && triesLeft > 0) {
        QTimer::singleShot(kShowTryMs, this, [this, file, triesLeft] { openWhenShown(file, triesLeft - 1); });
        return;
    }
    openNamed(file);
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
    pages_ = new PageCommands({this, view_, scrollArea_, statusBar_, inspector_, &session_,
                               [this](const QString& said) { tell(said, kToldSavedMs); }});

    // The Edit menu, after File.
    edit_ = new EditCommands({this, &session_, pages_, [this](const QString& said) { tell(said, kToldSavedMs); },
                              [this] { showEdited(); },
                              [this](const std::filesystem::path& file) { showUndone(file); }});
    QMenu* editMenu = menuBar()->addMenu(qText(uiText(kEditMenuCaption)));
    editMenu->setObjectName(QString::fromLatin1(kEditMenuName));
    for (const Command& command : editMenuCommands()) {
        QAction* action = addCommand(editMenu, command);
        addAction(action);
        edit_->take(command, action);
    }

    // On the menu bar after Edit, and on a right click on the view.
    viewMenu_ = menuBar()->addMenu(qText(uiText(kViewMenuCaption)));
    viewMenu_->setObjectName(QString::fromLatin1(kViewMenuName));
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
            pages_->setGridShown(on);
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
    case CommandId::nextFile:
    case CommandId::previousFile:
        connect(action, &QAction::triggered, this,
                [this, next = command.id == CommandId::nextFile] { stepThroughFolder(next ? 1 : -1); });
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
    inspectUnderMouse();
}

void MainWindow::setViewFillsWindow(bool fills)
{
    setViewFillsWindowSetting(fills);
    placeView();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (emptyViewText_ && watched == scrollArea_->viewport() && event->type() == QEvent::Resize)
        emptyViewText_->setGeometry(scrollArea_->viewport()->geometry());
    if (watched == centralWidget() && event->type() == QEvent::Resize && fillsWindow_) {
        if (fillsWindow_->isChecked())
            placeView();
        // A window that grows (maximized by its manager) may now hold the picture.
        else if (fillBar_)
            hintAtFillingTheWindow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::hintAtFillingTheWindow()
{
    if (fillsWindow_->isChecked() || view_->picture().isEmpty())
        return;
    const QSize shownSize = view_->size();
    const QSize frame(2 * scrollArea_->frameWidth(), 2 * scrollArea_->frameWidth());
    const QSize boxSize = scrollArea_->maximumViewportSize();
    const QSize windowSize = viewPlace(true).size() - frame;
    const Size shown{shownSize.width(), shownSize.height()};
    const Size box{boxSize.width(), boxSize.height()};
    const Size window{windowSize.width(), windowSize.height()};
    if (fillOffer_.offerNow(false, shown, box, window))
        fillBar_->show();
    if (hintGiven_ || !wouldFitOnlyTheWindow(shown, box, window))
        return;
    hintGiven_ = true;
    tell(qText(fillTheWindowHint()), kToldHintMs);
}

void MainWindow::tell(const QString& message, int milliseconds)
{
    // Every write tells of itself: Undo and Redo follow.
    if (edit_)
        edit_->refresh();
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
    // Nothing of zoom without a picture.
    zoomText_->setText(view_->picture().isEmpty() ? QString() : qText(zoomText(view_->zoom())));
    zoomText_->setVisible(!zoomText_->text().isEmpty());
    inspectUnderMouse();
    hintAtFillingTheWindow();
}

void MainWindow::run(const Command& command)
{
    const std::optional<std::filesystem::path> chosen = dialogs_[command.dialog->index].choose();
    if (!chosen)
        return;
    if (command.opens) {
        runFileWork(this, [&] { open(OpenRequest{command.kind, &command, *chosen}); });
        return;
    }
    // Save in WAD over a file another program wrote into since it was
    // opened asks first.
    std::optional<WriteTurn> turn;
    if (command.id == CommandId::saveInWad &&
        !takeTurnAndAsk(this, turn, *chosen, [&] { return session_.questionBeforeWrite(*chosen); }))
        return;
    runFileWork(this, [&] { save(command, *chosen); });
}

void MainWindow::open(const OpenRequest& request)
{
    session_.open(request);
    showOpened();
}

void MainWindow::save(const Command& command, const std::filesystem::path& path)
{
    tell(qText(recordedWrite(session_.history(), path, commandNameOf(command.caption), wholeFileWhat(path),
                             [&] { return Session::save(command, path, view_->picture(), session_.origin()); })),
         kToldSavedMs);
    session_.wroteShown(path);
}

void MainWindow::showEdited()
{
    // The same file and size keep zoom, scroll and the page selected.
    QScrollBar* across = scrollArea_->horizontalScrollBar();
    QScrollBar* down = scrollArea_->verticalScrollBar();
    const QPoint scrolled(across->value(), down->value());
    showOpened();
    across->setValue(scrolled.x());
    down->setValue(scrolled.y());
}

void MainWindow::showUndone(const std::filesystem::path& file)
{
    std::error_code failed;
    const bool shown = session_.shownFile() && std::filesystem::equivalent(session_.origin().file, file, failed);
    if (shown)
        reopenShown(false);
    else
        openNamed(file);
}

void MainWindow::stepThroughFolder(int direction)
{
    if (!session_.shownFile())
        return;
    const FolderStep step = stepInFolder(session_.origin().file, direction);
    if (!step.file) {
        tell(qText(step.said), kToldSavedMs);
        return;
    }
    const std::optional<OpenRequest> request = requestForNamedFile(*step.file);
    if (!request)
        return;
    openDropped(*request);
    if (session_.origin().file != *step.file)
        return;
    if (const std::optional<FolderPlace> place = placeInFolder(*step.file))
        tell(qText(placeInFolderText(place->place, place->count)), kToldSavedMs);
}

void MainWindow::showOpened()
{
    view_->show(session_.picture());
    emptyViewText_->hide();
    inspector_->showPicture(session_.picture(), session_.origin());
    pages_->pictureShown();
    showZoom();
    const std::filesystem::path& file = session_.origin().file;
    follower_->follow(fromPath(file));
    if (reloadFailureShown_) {
        reloadFailureShown_ = false;
        statusBar_->clearMessage();
    }
    hintAtFillingTheWindow();
    setWindowTitle(qText(titleWithFile(file, programTitle().toStdString())));
    edit_->refresh();
}

void MainWindow::inspectUnderMouse()
{
    // Where the pointer is, whatever moved: the view can change under a
    // still pointer, which then gets no event.
    const QPoint pointer = QCursor::pos();
    QWidget* viewport = scrollArea_->viewport();
    const bool overView = isVisible() && viewport->rect().contains(viewport->mapFromGlobal(pointer)) &&
                          view_->rect().contains(view_->mapFromGlobal(pointer));
    if (!overView) {
        inspector_->pointAway();
        return;
    }
    const QPoint at = view_->pictureAt(view_->mapFromGlobal(pointer));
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
    if (quietly) {
        // A file caught half-written, or gone for a moment: the next change
        // tries again; one that reads as nothing is looked at again soon.
        Session::Reload reload = Session::Reload::shown;
        if (const std::optional<QString> failure = fileWorkFailure([&] { reload = session_.reloadFollowed(); })) {
            reloadFailureShown_ = true;
            tell(qText(notReloadedText(shown.file, failure->toStdString())));
            return;
        }
        if (reload == Session::Reload::waiting) {
            reloadFailureShown_ = true;
            tell(qText(waitingForFileText(shown.file)));
            QTimer::singleShot(kRecheckMs, this, [this] {
                if (followFile_->isChecked())
                    reopenShown(true);
            });
            return;
        }
        showOpened();
    } else if (!runFileWork(this, [&] { open(shown); })) {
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
