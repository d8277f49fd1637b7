// SPDX-License-Identifier: MIT
#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/drag_pan.h"
#include "ui/edit_commands.h"
#include "ui/file_follower.h"
#include "ui/page_commands.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "ui/scroll_keys.h"
#include "ui/view_settings.h"
#include "ui/view_zoom.h"
#include "viewer/folder_order.h"
#include "viewer/recorded_write.h"
#include "viewer/save_checks.h"
#include "viewer/text.h"
#include "viewer/window_look.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace strview {

namespace {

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

QRect qRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      fillOffer_(fillOfferChosenSetting()),
      shown_(session_, *this, programTitle().toStdString())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle());
    setGeometry(qRect(kNormalBounds));
    // Built into the program, so that it shows before it is installed too.
#ifndef Q_OS_WIN
    setWindowIcon(QIcon(QStringLiteral(":/strview.svg")));
#endif
    // (On Windows the window's icon is the program's own, IDI_ICON1 of its
    // resources, at every size Windows asks for.)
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
    buildFollower();
    buildViewMenu();
    buildFirstStartHelp();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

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
    pages_ = new PageCommands({this, view_, scrollArea_, statusBar_, inspector_, &session_,
                               [this](const QString& said) { tellFor(said, kToldSavedMs); }});

    // The Edit menu, after File.
    edit_ =
        new EditCommands({this, &session_, pages_, [this](const QString& said) { tellFor(said, kToldSavedMs); },
                          [this] { showEdited(); }, [this](const std::filesystem::path& file) { showUndone(file); }});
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
    case CommandId::zoomIn: connect(action, &QAction::triggered, zoom_, &ViewZoom::zoomIn); break;
    case CommandId::zoomOut: connect(action, &QAction::triggered, zoom_, &ViewZoom::zoomOut); break;
    case CommandId::actualSize: connect(action, &QAction::triggered, zoom_, &ViewZoom::actualSize); break;
    case CommandId::fitToView: connect(action, &QAction::triggered, zoom_, &ViewZoom::fitToView); break;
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
    case CommandId::reload: connect(action, &QAction::triggered, this, &MainWindow::reloadShown); break;
    case CommandId::followFile:
        followFile_ = action;
        connect(action, &QAction::toggled, follower_, &FileFollower::setOn);
        break;
    case CommandId::nextFile:
    case CommandId::previousFile:
        connect(action, &QAction::triggered, this,
                [this, next = command.id == CommandId::nextFile] { stepThroughFolder(next ? 1 : -1); });
        break;
    default: break;
    }
}

QRect MainWindow::viewPlace(bool fillsWindow) const
{
    const QWidget* client = centralWidget();
    return qRect(strview::viewPlace(fillsWindow, client ? Size{client->width(), client->height()} : Size{}));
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
    offerFillingTheWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QPushButton*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)
            event->accept();
    }
    if (emptyViewText_ && watched == scrollArea_->viewport() && event->type() == QEvent::Resize)
        emptyViewText_->setGeometry(scrollArea_->viewport()->geometry());
    if (watched == centralWidget() && event->type() == QEvent::Resize && fillsWindow_) {
        if (fillsWindow_->isChecked())
            placeView();
        // A window that grows (maximized by its manager) may now hold the
        // picture, and one that shrinks no longer.
        offerFillingTheWindow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::tellFor(const QString& message, int milliseconds)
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

void MainWindow::tell(const std::string& message)
{
    tellFor(qText(message), 0);
}

void MainWindow::clearTold()
{
    statusBar_->clearMessage();
}

void MainWindow::run(const Command& command)
{
    const std::optional<std::filesystem::path> chosen = dialogs_[command.dialog->index].choose();
    if (!chosen)
        return;
    if (command.opens) {
        strview::runFileWork(this, [&] { shown_.open(OpenRequest{command.kind, &command, *chosen}); });
        return;
    }
    std::optional<WriteTurn> turn;
    if (command.id == CommandId::saveInWad) {
        // A picture that doesn't fit the block is refused before any
        // question; then the write is said and asked for, and a file another
        // program wrote into since it was opened asks once more.
        if (!strview::runFileWork(this, [&] { checkFitsWadBlock(*chosen, view_->picture()); }) ||
            !askYesNo(this, QStringLiteral("saveInWadBox"), qText(saveInWadQuestion(*chosen))) ||
            !takeTurnAndAsk(this, turn, *chosen, [&] { return session_.questionBeforeWrite(*chosen); }))
            return;
    }
    strview::runFileWork(this, [&] { save(command, *chosen); });
}

void MainWindow::save(const Command& command, const std::filesystem::path& path)
{
    tellFor(qText(recordedWrite(session_.history(), path, commandNameOf(command.caption), wholeFileWhat(path),
                                [&] { return Session::save(command, path, view_->picture(), session_.origin()); })),
            kToldSavedMs);
    session_.wroteShown(path);
}

void MainWindow::showEdited()
{
    // The same file and size keep zoom, scroll and the page selected.
    const Point before = scrolled();
    shown_.show();
    scrollTo(before);
}

void MainWindow::showUndone(const std::filesystem::path& file)
{
    std::error_code failed;
    if (session_.shownFile() && std::filesystem::equivalent(session_.origin().file, file, failed))
        shown_.reload();
    else
        openNamed(file);
}

void MainWindow::stepThroughFolder(int direction)
{
    if (!session_.shownFile())
        return;
    const FolderStep step = stepInFolder(session_.origin().file, direction);
    if (!step.file) {
        tellFor(qText(step.said), kToldSavedMs);
        return;
    }
    const std::optional<OpenRequest> request = requestForNamedFile(*step.file);
    if (!request)
        return;
    openDropped(*request);
    if (session_.origin().file != *step.file)
        return;
    if (const std::optional<FolderPlace> place = placeInFolder(*step.file))
        tellFor(qText(placeInFolderText(place->place, place->count)), kToldSavedMs);
}

void MainWindow::showPicture(const Picture& picture, const PictureOrigin& origin)
{
    view_->show(picture);
    emptyViewText_->hide();
    inspector_->showPicture(picture, origin);
    pages_->pictureShown();
    edit_->refresh();
}

void MainWindow::showZoom()
{
    // Nothing of zoom without a picture.
    zoomText_->setText(view_->picture().isEmpty() ? QString() : qText(zoomText(view_->zoom())));
    zoomText_->setVisible(!zoomText_->text().isEmpty());
    inspectUnderMouse();
    offerFillingTheWindow();
}

void MainWindow::setTitle(const std::string& title)
{
    setWindowTitle(qText(title));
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

}  // namespace strview
