// SPDX-License-Identifier: MIT
#include "ui/page_commands.h"

#include "core/draw.h"
#include "formats/texture_pages.h"
#include "ui/command_frame.h"
#include "ui/picture_view.h"
#include "ui/pixel_inspector.h"
#include "viewer/page_dialogs.h"
#include "viewer/page_edits.h"
#include "viewer/recorded_write.h"
#include "viewer/session.h"
#include "viewer/text.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>
#include <cstring>

namespace strview {

namespace {

QImage imageOf(const Picture& picture)
{
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    static const PixelForm screen = PixelForm::xrgb32();
    drawRegion(PixelTarget{&screen, image.width(), image.height(), static_cast<std::size_t>(image.bytesPerLine()),
                           image.bits()},
               picture, 0, 0);
    return image;
}

// The clipboard's image in the 24-bit form (blue, green, red); an alpha
// channel is dropped.
Picture pictureOf(const QImage& image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    Picture picture = Picture::forOverwrite(PixelForm::bgr24(), bgr.width(), bgr.height());
    const auto bytes = static_cast<std::size_t>(bgr.width()) * 3;
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(picture.mutableRow(y), bgr.constScanLine(y), bytes);
    return picture;
}

// The name an undo step of a page command goes by: its item's caption.
std::string stepName(CommandId id)
{
    for (const Command& command : editMenuCommands())
        if (command.id == id)
            return commandNameOf(command.caption);
    return {};
}

// A copied page goes on the clipboard as one PNG file, made once. Given a
// QImage, Qt on X11 would offer it in every format it writes (BMP, JPEG, XPM
// and more: some 3 MB for one page) and, as the program ends, wait while the
// desktop's clipboard manager fetched each of them, the process living on
// for a second or more after its window had gone. Windows' programs paste a
// bitmap, which Qt makes of an image there, and the system keeps it at exit
// without waiting on another program.
const char* const kPngType = "image/png";

QMimeData* clipboardDataOf(const QImage& image)
{
    auto* data = new QMimeData;
#ifdef Q_OS_WIN
    data->setImageData(image);
#else
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->setData(QString::fromLatin1(kPngType), png);
#endif
    return data;
}

// Another program's image in any form Qt reads, or a page copied here.
bool clipboardHasImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasFormat(QString::fromLatin1(kPngType)));
}

QImage clipboardImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return {};
    if (data->hasImage())
        return qvariant_cast<QImage>(data->imageData());
    return QImage::fromData(data->data(QString::fromLatin1(kPngType)), "PNG");
}

}  // namespace

PageCommands::PageCommands(const Parts& parts)
    : QObject(parts.window),
      parts_(parts)
{
    pageText_ = new QLabel(parts_.statusBar);
    pageText_->setObjectName(QStringLiteral("pageText"));
    pageText_->hide();
    parts_.statusBar->addPermanentWidget(pageText_);
    // Clicks on the picture, and beside it on the viewport.
    parts_.view->installEventFilter(this);
    parts_.area->viewport()->installEventFilter(this);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &PageCommands::updateEnabled);
}

void PageCommands::take(const Command& command, QAction* action)
{
    // The next free place.
    const auto slot = static_cast<std::size_t>(std::find(actions_.begin(), actions_.end(), nullptr) - actions_.begin());
    if (!isPageCommand(command.id) || slot >= actions_.size())
        return;
    actions_[slot] = action;
    ids_[slot] = command.id;
    switch (command.id) {
    case CommandId::exportPage: connect(action, &QAction::triggered, this, &PageCommands::exportPage); break;
    case CommandId::replacePage: connect(action, &QAction::triggered, this, &PageCommands::replacePage); break;
    case CommandId::copyPage: connect(action, &QAction::triggered, this, &PageCommands::copyPage); break;
    case CommandId::pastePage: connect(action, &QAction::triggered, this, &PageCommands::pastePage); break;
    case CommandId::goToPage: connect(action, &QAction::triggered, this, &PageCommands::goToPage); break;
    case CommandId::editPage:
        connect(action, &QAction::triggered, this, [this] {
            if (selection_.page() && wadShown() && editPage_)
                editPage_(*selection_.page());
        });
        break;
    default: break;
    }
    updateEnabled();
}

bool PageCommands::wadShown() const
{
    return parts_.session->origin().stackedPages && !parts_.session->picture().isEmpty();
}

void PageCommands::pictureShown()
{
    const Picture& shown = parts_.session->picture();
    selection_.pictureShown(parts_.session->origin().file, Size{shown.width(), shown.height()},
                            parts_.session->origin().stackedPages);
    showSelection();
}

void PageCommands::setGridShown(bool shown)
{
    gridShown_ = shown;
    selection_.gridShown(shown);
    showSelection();
}

bool PageCommands::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const bool onView = watched == parts_.view;
    // A press on the view that it leaves to the viewport is the view's.
    if (!onView && parts_.view->geometry().contains(mouse->position().toPoint()))
        return QObject::eventFilter(watched, event);
    const QPoint screen = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        pressed_ = true;
        pressedAt_ = screen;
    } else if (pressed_) {
        pressed_ = false;
        // A drag pans the picture (ui/drag_pan.h) and selects nothing.
        if (isClick(Point{pressedAt_.x(), pressedAt_.y()}, Point{screen.x(), screen.y()},
                    QApplication::startDragDistance()))
            clicked(onView ? mouse->position().toPoint() : QPoint(-1, -1), onView);
    }
    return QObject::eventFilter(watched, event);
}

void PageCommands::clicked(QPoint viewPoint, bool onPicture)
{
    if (onPicture) {
        const Picture& shown = parts_.view->picture();
        selection_.click(parts_.view->zoom(), Point{viewPoint.x(), viewPoint.y()}, Size{shown.width(), shown.height()},
                         wadShown() && shown.sharesPixelsWith(parts_.session->picture()), gridShown_);
    } else {
        selection_.clear();
    }
    showSelection();
}

void PageCommands::showSelection()
{
    const std::optional<int>& page = selection_.page();
    parts_.view->setSelectedPage(page);
    if (page)
        pageText_->setText(qText(selectedPageText(*page, parts_.session->picture().height())));
    pageText_->setVisible(page.has_value());
    updateEnabled();
}

void PageCommands::updateEnabled()
{
    const PageCommandState state{wadShown(), selection_.page(), clipboardHasImage()};
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i])
            actions_[i]->setEnabled(pageCommandEnabled(ids_[i], state));
}

FileDialog& PageCommands::exportDialog()
{
    if (!exportDialog_) {
        exportDialog_ =
            new FileDialog(parts_.window, QString::fromLatin1(kExportPageDialogName), FileDialog::Purpose::save,
                           QString::fromLatin1(kExportPageFilters), QString::fromLatin1(exportPageSuffix({})));
        connect(exportDialog_, &QFileDialog::filterSelected, exportDialog_, [this](const QString& filter) {
            exportDialog_->setDefaultSuffix(QString::fromLatin1(exportPageSuffix(filter.toStdString())));
        });
    }
    return *exportDialog_;
}

FileDialog& PageCommands::replaceDialog()
{
    if (!replaceDialog_)
        replaceDialog_ = new FileDialog(parts_.window, QString::fromLatin1(kReplacePageDialogName),
                                        FileDialog::Purpose::open, QString::fromLatin1(kReplacePageFilters), QString());
    return *replaceDialog_;
}

void PageCommands::exportPage()
{
    const std::optional<int> page = selection_.page();
    if (!page || !wadShown())
        return;
    FileDialog& dialog = exportDialog();
    // The name strconv --split-pages gives the page, in the dialog's folder.
    dialog.selectFile(
        fromPath(exportedPageName(parts_.session->origin().file, *page, parts_.session->picture().height())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::filesystem::path chosen = toPath(dialog.selectedFiles().constFirst());
    parts_.session->folders().chosenElsewhere(chosen);
    std::string said;
    if (runFileWork(parts_.window, [&] {
            said =
                recordedWrite(parts_.session->history(), chosen, stepName(CommandId::exportPage), wholeFileWhat(chosen),
                              [&] { return strview::exportPage(*parts_.session, *page, chosen); });
        }))
        parts_.tell(qText(said));
}

void PageCommands::replacePage()
{
    const std::optional<int> page = selection_.page();
    if (!page || !wadShown())
        return;
    FileDialog& dialog = replaceDialog();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::filesystem::path chosen = toPath(dialog.selectedFiles().constFirst());
    parts_.session->folders().chosenElsewhere(chosen);
    std::optional<WriteTurn> turn;
    if (!askBeforePageWrite(turn, *page))
        return;
    std::string said;
    const std::filesystem::path wad = parts_.session->origin().file;
    if (runFileWork(parts_.window, [&] {
            said = recordedWrite(parts_.session->history(), wad, stepName(CommandId::replacePage), pageWhat(wad, *page),
                                 [&] { return strview::replacePage(*parts_.session, *page, chosen); });
        }))
        showWritten(said);
}

void PageCommands::copyPage()
{
    const std::optional<int> page = selection_.page();
    if (!page || !wadShown())
        return;
    std::string said;
    if (runFileWork(parts_.window, [&] {
            QApplication::clipboard()->setMimeData(
                clipboardDataOf(imageOf(pictureOfPage(parts_.session->picture(), *page))));
            said = copiedPageText(*page);
        }))
        parts_.tell(qText(said));
}

void PageCommands::pastePage()
{
    const std::optional<int> page = selection_.page();
    if (!page || !wadShown() || !clipboardHasImage())
        return;
    const QImage image = clipboardImage();
    std::optional<WriteTurn> turn;
    if (!askBeforePageWrite(turn, *page))
        return;
    std::string said;
    const std::filesystem::path wad = parts_.session->origin().file;
    if (runFileWork(parts_.window, [&] {
            said = recordedWrite(parts_.session->history(), wad, stepName(CommandId::pastePage), pageWhat(wad, *page),
                                 [&] { return strview::pastePage(*parts_.session, *page, pictureOf(image)); });
        }))
        showWritten(said);
}

void PageCommands::goToPage()
{
    if (!wadShown())
        return;
    const Picture& block = parts_.session->picture();
    const int last = pageCount(block.height()) - 1;
    bool chosen = false;
    const int page = QInputDialog::getInt(parts_.window, qText(goToPageTitle()), qText(goToPageQuestion(last)),
                                          selection_.page().value_or(0), 0, last, 1, &chosen);
    if (!chosen || !selection_.select(page, Size{block.width(), block.height()}, true))
        return;
    showSelection();
    // The page's outline in sight, its top-left corner first.
    const Rect outline = pageOutline(parts_.view->zoom(), page, Size{block.width(), block.height()});
    parts_.area->ensureVisible(outline.left + outline.width - 1, outline.top + outline.height - 1, 0, 0);
    parts_.area->ensureVisible(outline.left, outline.top, 0, 0);
}

bool PageCommands::askBeforePageWrite(std::optional<WriteTurn>& turn, int page)
{
    const std::filesystem::path wad = parts_.session->origin().file;
    return takeTurnAndAsk(parts_.window, turn, wad, [&] { return parts_.session->questionBeforeWrite(wad, page); });
}

void PageCommands::showWritten(const std::string& said)
{
    // The same file and size: zoom, scroll and selection stay.
    parts_.view->show(parts_.session->picture());
    parts_.inspector->showPicture(parts_.session->picture(), parts_.session->origin());
    parts_.tell(qText(said));
}

}  // namespace strview
