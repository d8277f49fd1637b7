// SPDX-License-Identifier: MIT
// The window driven as a person would: menu items clicked in the real menu,
// real dialogs answered by typing a name, files dropped on it, the mouse moved
// over the picture, keys pressed, the error box read and dismissed.

#include "formats/registry.h"
#include "picture_files.h"
#include "window_test_support.h"
#include "ui/command_frame.h"
#include "ui/main_window.h"
#include "ui/picture_view.h"
#include "viewer/inspector_text.h"
#include "viewer/messages.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator, declared as its header does (GCC ships none).
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
}
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace strview;
using namespace strview::window_test;

namespace {

// Enters a file name in the dialog (as if pasted) and clicks its Open or Save button.
void typeFileName(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(edit && buttons);
    // The name goes into the focused field, as when a person clicks there and
    // types: only then does the dialog drop the file it offered in its list.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(name);
    QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                          : QDialogButtonBox::Save);
    QVERIFY(accept && accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool pointerWasNormal = false;
    bool seen = false;
};

// The colours the painting tests look for on screen.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0), kWhite(255, 255, 255),
    kCyan(0, 255, 255);

// Reads the error box, then dismisses it with its one button.
void readErrorBox(SeenBox& seen)
{
    whenModal<QMessageBox>([&seen](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.pointerWasNormal = QApplication::overrideCursor() == nullptr;
        seen.seen = true;
        QCOMPARE(box->buttons().size(), 1);
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
}

// What the process takes, at its peak since the last reset. Under
// AddressSanitizer (whose shadow and quarantine make resident memory say
// little) the heap, every allocation counted as it is made through the
// allocator's hooks, so a buffer taken and let go within one key press
// counts too; elsewhere the resident memory's high-water mark, which the
// system resets on request (/proc/self/clear_refs) and which counts the
// pages of mapped memory that are touched as well.
class MemoryPeak {
public:
    static void reset()
    {
#if defined(__SANITIZE_ADDRESS__)
        install();
        peak_.store(current_.load());
        base_ = current_.load();
#else
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = statusKb("VmRSS:") * 1024;
#endif
    }
    // Bytes above what was taken at the reset.
    static std::int64_t sinceReset()
    {
#if defined(__SANITIZE_ADDRESS__)
        return peak_.load() - base_;
#else
        return statusKb("VmHWM:") * 1024 - base_;
#endif
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static void install()
    {
        static const bool installed = [] {
            current_.store(static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()));
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void*, std::size_t size) {
                    const auto n = static_cast<std::int64_t>(size);
                    const std::int64_t now = current_.fetch_add(n) + n;
                    std::int64_t peak = peak_.load();
                    while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
                    }
                },
                [](const volatile void* p) {
                    current_.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
                });
            return true;
        }();
        (void)installed;
    }
    static inline std::atomic<std::int64_t> current_{0};
    static inline std::atomic<std::int64_t> peak_{0};
#else
    static std::int64_t statusKb(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0)
                return std::stoll(line.substr(field.size()));
        return 0;
    }
#endif
    static inline std::int64_t base_ = 0;
};

// Reads a question box, then answers it with `answer`.
void answerQuestion(SeenBox& seen, QMessageBox::StandardButton answer)
{
    whenModal<QMessageBox>([&seen, answer](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.seen = true;
        QVERIFY(box->button(answer));
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
}

void writeBytes(const QString& path, std::size_t n, unsigned char fill = 0)
{
    std::ofstream out(toPath(path), std::ios::binary);
    const std::string bytes(n, static_cast<char>(fill));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An STR file of `rows` rows and `trailing` bytes more, every byte `fill`.
QByteArray plainStr(int rows, std::uint8_t fill = 0, std::size_t trailing = 0)
{
    return asByteArray(fixture::strFile(rows, trailing, fixture::filled(fill)));
}

// An STR file of black pixels with one 15-bit word at (x, y).
QByteArray strWithWord(int rows, int x, int y, quint16 word)
{
    fixture::Bytes bytes = fixture::strFile(rows, 0, fixture::filled(0));
    const auto at = static_cast<std::size_t>(y) * fixture::kStrRowBytes + 2 * static_cast<std::size_t>(x);
    bytes[at] = static_cast<std::uint8_t>(word);
    bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
    return asByteArray(bytes);
}

// A WAD file with two entries (block at 28) of black rows, one pixel set to
// red, green, blue at (x, y).
QByteArray wadWithPixel(int rows, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    fixture::Bytes block(fixture::kWadRowBytes * static_cast<std::size_t>(rows));
    const std::size_t at = static_cast<std::size_t>(y) * fixture::kWadRowBytes + 3 * static_cast<std::size_t>(x);
    block[at] = r;
    block[at + 1] = g;
    block[at + 2] = b;
    return asByteArray(
        fixture::Wad{.entries = fixture::Bytes(16, 0xEE), .block = block, .tail = {'t', 'a', 'i', 'l'}}.build());
}

// A 4 x 2 BMP file of 8 bits a pixel with an 8-colour table, stored bottom-up:
// the top row is 4 5 7 6, so pixel (2, 0) is index 7, red 200, green 100, blue 50.
QByteArray bmp8WithPalette()
{
    const fixture::Bmp file{.width = 4,
                            .height = 2,
                            .bitsPerPixel = 8,
                            .imageSize = 8,
                            .coloursUsed = 8,
                            .palette = fixture::colourTable({{0, 0, 0},
                                                             {10, 10, 10},
                                                             {20, 20, 20},
                                                             {30, 30, 30},
                                                             {40, 40, 40},
                                                             {50, 50, 50},
                                                             {60, 60, 60},
                                                             {50, 100, 200}}),
                            .pixels = {0, 1, 2, 3,    // bottom row
                                       4, 5, 7, 6}};  // top row
    return asByteArray(file.build());
}

// A WAD file of one entry (block at 20) whose block is `rows` rows of
// varied bytes, or of grey ones, and a tail.
QByteArray wadOfRows(int rows, bool grey = false)
{
    fixture::Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    const std::size_t size = fixture::kWadRowBytes * static_cast<std::size_t>(rows);
    return asByteArray(fixture::Wad{
        .entries = entry,
        .block = fixture::patternBytes(size, grey ? fixture::filled(0x80) : fixture::Pattern{}),
        .tail = {'e', 'n',
                 'd'}}.build());
}

// A 256 x `rows` 24-bit picture whose pixel (x, y) is (x, y, 255 - x) in
// red, green, blue.
Picture pagePicture(int rows, int width = 256)
{
    Picture picture = Picture::blank(PixelForm::bgr24(), width, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* at = picture.mutableRow(y) + 3 * x;
            at[0] = static_cast<std::uint8_t>(255 - x);
            at[1] = static_cast<std::uint8_t>(y);
            at[2] = static_cast<std::uint8_t>(x);
        }
    return picture;
}

// The error box's caption and the window's title without a file.
QString titleWithoutFile()
{
    return qText(applicationTitle(toPath(QCoreApplication::applicationFilePath())));
}

// A part of the window, by the object name people and style sheets know it by.
template <typename T>
T* part(const MainWindow& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

// The window's parts the tests drive and read.
struct Parts {
    explicit Parts(const MainWindow& form)
        : ScrollBox1(part<QScrollArea>(form, "ScrollBox1")),
          Image1(part<PictureView>(form, "Image1")),
          StatusBar1(part<QStatusBar>(form, "StatusBar1")),
          ZoomText1(part<QLabel>(form, "ZoomText1")),
          File1(part<QMenu>(form, "File1")),
          OpenStr1(part<QAction>(form, "OpenStr1")),
          SaveasBitmap1(part<QAction>(form, "SaveasBitmap1")),
          OpenBitmap2(part<QAction>(form, "OpenBitmap2")),
          SaveasStr1(part<QAction>(form, "SaveasStr1")),
          OpenWAD1(part<QAction>(form, "OpenWAD1")),
          SaveinWAD1(part<QAction>(form, "SaveinWAD1")),
          Exit1(part<QAction>(form, "Exit1"))
    {
    }
    QScrollArea* ScrollBox1;
    PictureView* Image1;
    QStatusBar* StatusBar1;
    QLabel* ZoomText1;
    QMenu* File1;
    QAction* OpenStr1;
    QAction* SaveasBitmap1;
    QAction* OpenBitmap2;
    QAction* SaveasStr1;
    QAction* OpenWAD1;
    QAction* SaveinWAD1;
    QAction* Exit1;
    // The dialogs (OpenDialog1 ... SaveDialog3) are made at their first use:
    // WindowTest::dialogOf.
};

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the URLs over the window's viewport and drops them there, offering
// to copy or move, as Qt hands a drag from a file manager to the window.
DropResult dropOn(MainWindow& form, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const auto* viewport = form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    const QPoint at = viewport->mapTo(&form, viewport->rect().center());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    DropResult result;
    result.enterAccepted = enter.isAccepted();
    if (!result.enterAccepted)
        return result;
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    result.dropAccepted = drop.isAccepted();
    result.action = drop.dropAction();
    return result;
}

QList<QUrl> fileUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// Turns the mouse wheel by whole notches over a point of the viewport, with
// Ctrl held, as a person zooms. (Qt passes a wheel event from the picture to
// the viewport under it only when it comes from the system.)
void ctrlWheel(QWidget* view, QPoint at, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
}

// The picture's pixel at its 1:1 place in an STR file's bytes.
quint32 strOffset(int x, int y)
{
    return static_cast<quint32>((y * 640 + x) * 2);
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> form;
    std::optional<Parts> ui;
    std::unique_ptr<QTemporaryDir> dir;
    QString startFolder;
    // strview's settings go here, never to the user's own.
    QTemporaryDir settingsDir;

    QString settingsFile() const { return settingsDir.filePath(QStringLiteral("strview/strview.ini")); }
    QAction* viewAction(const char* name) const { return part<QAction>(*form, name); }
    // A File menu item by its object name (OpenStr1 ...), as a table names it.
    QAction* menuItem(const QString& name) const { return part<QAction>(*form, qPrintable(name)); }
    QMenu* viewMenu() const { return part<QMenu>(*form, "viewMenu"); }
    // What the status bar says for a while, over its usual texts.
    QString statusMessage() const { return ui->StatusBar1->currentMessage(); }

    QString file(const QString& name) const { return dir->filePath(name); }

    // A new window, started as main starts it with the file on its command line.
    void restartWith(const std::optional<QString>& fileName)
    {
        form = std::make_unique<MainWindow>();
        ui.emplace(*form);
        form->start(fileName ? std::optional(toPath(*fileName)) : std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void activate()
    {
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // The pointer put over the view at `at`: the system's own pointer, which
    // the window reads when the view changes under a still pointer, and the
    // move the system sends for it, sent at once. Under wine the system's
    // own reaches the window late on a loaded machine (past a wait's five
    // seconds); one that comes late tells the same place again.
    void pointAt(QPoint at)
    {
        QTest::mouseMove(ui->Image1, at);
        if (ui->Image1->rect().contains(at)) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(ui->Image1->mapToGlobal(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(ui->Image1, &move);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(ui->Image1, &leave);
        }
    }

    // A key pressed while the window is active, whatever has the focus in it.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key), modifiers);
    }

    QString zoomText() const { return ui->ZoomText1->isVisible() ? ui->ZoomText1->text() : QString(); }

    // Opens the File menu in the menu bar and clicks the item.
    void clickMenuItem(QAction* item)
    {
        QSignalSpy triggered(item, &QAction::triggered);
        QMenuBar* bar = form->menuBar();
        // A click that lands while the menu is still opening is lost, as it
        // would be for a person; then the person clicks again.
        for (int attempt = 0; attempt < 3 && triggered.isEmpty(); ++attempt) {
            if (!ui->File1->isVisible())
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(ui->File1->menuAction()).center());
            QTRY_VERIFY(ui->File1->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(ui->File1));
            QTest::mouseClick(ui->File1, Qt::LeftButton, {}, ui->File1->actionGeometry(item).center());
        }
        QCOMPARE(triggered.count(), 1);
    }

    // A File menu command's dialog, by its object name: made, if it is not
    // yet, by running the command and cancelling the dialog.
    FileDialog* dialogOf(QAction* item, const char* name)
    {
        whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        clickMenuItem(item);
        return part<FileDialog>(*form, name);
    }

    // Runs a command whose dialog is answered with a typed name.
    void runWithTypedName(QAction* item, const QString& name)
    {
        whenModal<QFileDialog>([name](QFileDialog* d) { typeFileName(d, name); });
        clickMenuItem(item);
    }

    void openStr(const QString& path) { runWithTypedName(ui->OpenStr1, path); }

    // Runs a save command typing the name of an existing file: the dialog
    // asks before replacing it, and the question is answered Yes, or No,
    // which goes back to the dialog, then cancelled. An error box that
    // follows is read into `seen`. Whether the dialog asked.
    bool saveOverExisting(QAction* item, const QString& name, QMessageBox::StandardButton answer,
                          SeenBox* seen = nullptr)
    {
        bool asked = false;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            whenModal<QMessageBox>([&, d](QMessageBox* confirm) {
                asked = true;
                if (seen)
                    readErrorBox(*seen);
                if (answer == QMessageBox::Yes) {
                    QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton);
                    return;
                }
                confirm->button(QMessageBox::No) ? QTest::mouseClick(confirm->button(QMessageBox::No), Qt::LeftButton)
                                                 : confirm->reject();
                QTimer::singleShot(50, d, [d] { d->reject(); });
            });
            typeFileName(d, name);
        });
        clickMenuItem(item);
        return asked;
    }

    QString pictureText() const { return ui->StatusBar1->findChild<QLabel*>(QStringLiteral("pictureText"))->text(); }
    QString pixelText() const { return ui->StatusBar1->findChild<QLabel*>(QStringLiteral("pixelText"))->text(); }

    // What the item's open dialog offers when it next opens: folder and name.
    std::pair<QString, QString> offeredBy(QAction* item)
    {
        std::pair<QString, QString> offered;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            offered = {d->directory().absolutePath(), d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text()};
            d->reject();
        });
        clickMenuItem(item);
        return offered;
    }

private slots:
    void initTestCase()
    {
        startFolder = QDir::currentPath();
        startWindowTests(settingsDir);
    }

    void init()
    {
        // Every test starts as a first run does.
        QFile::remove(settingsFile());
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<MainWindow>();
        ui.emplace(*form);
        form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        ui.reset();
        form.reset();
        // A choice in a dialog moves the process into the chosen file's folder.
        QDir::setCurrent(startFolder);
        dir.reset();
    }

    void startsMaximizedWithTheFileMenuAndTheViewport()
    {
        QVERIFY(form->isMaximized());
        QCOMPARE(form->normalGeometry(), QRect(192, 107, 435, 300));
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        QCOMPARE(ui->Image1->size(), QSize(105, 105));
        QCOMPARE(form->windowTitle(), titleWithoutFile());

        QStringList items;
        for (QAction* a : ui->File1->actions())
            items << a->objectName() + QLatin1Char('=') + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"OpenStr1=&Open Str", "SaveasBitmap1=&Save as Bitmap", "OpenBitmap1=-",
                                     "OpenBitmap2=Open Bitmap", "SaveasStr1=Save as Str", "N1=-", "OpenWAD1=Open WAD",
                                     "SaveinWAD1=Save in WAD", "N2=-", "Exit1=&Exit"}));
        QCOMPARE(ui->File1->title(), QStringLiteral("&File"));
        for (QAction* a : ui->File1->actions()) {
            QVERIFY(a->isEnabled());
            QVERIFY(!a->isCheckable());
            QVERIFY(a->shortcut().isEmpty());
        }
    }

    void dialogsHaveTheirFiltersAndExtensions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QFileDialog::AcceptMode>("mode");
        const auto row = [](const char* item, const char* dialog, const char* filter, const char* suffix,
                            QFileDialog::AcceptMode mode) {
            QTest::newRow(dialog) << QString::fromLatin1(item) << QString::fromLatin1(dialog)
                                  << QString::fromLatin1(filter) << QString::fromLatin1(suffix) << mode;
        };
        row("OpenStr1", "OpenDialog1", "Tomb Raider STR file (*.str)", "str", QFileDialog::AcceptOpen);
        row("SaveasBitmap1", "SaveDialog1", "Windows Bitmaps (*.bmp)", "bmp", QFileDialog::AcceptSave);
        row("OpenBitmap2", "OpenDialog2", "Windows Bitmap (*.bmp)", "bmp", QFileDialog::AcceptOpen);
        row("SaveasStr1", "SaveDialog2", "Tomb Raider Str file (*.str)", "str", QFileDialog::AcceptSave);
        row("OpenWAD1", "OpenDialog3", "Tomb Raider WAD (*.wad)", "wad", QFileDialog::AcceptOpen);
        row("SaveinWAD1", "SaveDialog3", "Tomb Raider Wad (*.wad)", "wad", QFileDialog::AcceptSave);
    }

    void dialogsHaveTheirFiltersAndExtensions()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(QFileDialog::AcceptMode, mode);
        FileDialog* made = dialogOf(menuItem(item), qPrintable(dialog));
        QCOMPARE(made->nameFilters().constFirst(), filter);
        QCOMPARE(made->selectedNameFilter(), filter);
        QCOMPARE(made->defaultSuffix(), suffix);
        QCOMPARE(made->acceptMode(), mode);
        // Save in WAD replaces no file: the window asks what it does instead.
        QCOMPARE(made->testOption(QFileDialog::DontConfirmOverwrite), dialog == QStringLiteral("SaveDialog3"));
        QVERIFY(made->isSizeGripEnabled());
    }

    // Open Bitmap lists the PNG files it reads too, after its own filter,
    // which stays the one chosen; picking PNG lists them and opens one.
    void openBitmapListsPngFilesAfterItsOwnFilter()
    {
        FileDialog* dialog = dialogOf(ui->OpenBitmap2, "OpenDialog2");
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral("PNG image (*.png)"),
                              QStringLiteral("All pictures (*.bmp *.png)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Windows Bitmap (*.bmp)"));

        writePicture(FileKind::png, toPath(file("shot.png")), Picture::blank(PixelForm::bgr24(), 3, 2));
        whenModal<QFileDialog>([&](QFileDialog* d) {
            d->selectNameFilter(QStringLiteral("PNG image (*.png)"));
            typeFileName(d, file("shot.png"));
        });
        clickMenuItem(ui->OpenBitmap2);
        QTRY_COMPARE(ui->Image1->picture().width(), 3);
        QCOMPARE(ui->Image1->picture().height(), 2);
    }

    void openStrShowsThePictureAndScrollBarsFollowItsSize()
    {
        writeFile(file("big.str"), plainStr(480, 0x1F));
        writeBytes(file("small.bin"), 256 * 100 * 2);
        openStr(file("big.str"));
        QCOMPARE(ui->Image1->picture().height(), 480);
        QCOMPARE(ui->Image1->size(), QSize(640, 480));
        QTRY_VERIFY(ui->ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(ui->ScrollBox1->verticalScrollBar()->isVisible());
        QCOMPARE(ui->ScrollBox1->verticalScrollBar()->singleStep(), 8);
        QCOMPARE(ui->ScrollBox1->verticalScrollBar()->pageStep(), ui->ScrollBox1->viewport()->height());
        // The picture follows a dragged thumb at once (it used to wait for its release).
        QVERIFY(ui->ScrollBox1->verticalScrollBar()->hasTracking());
        QCOMPARE(form->windowTitle(), "big.str - " + titleWithoutFile());
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // A 256 x 100 picture: the view shrinks and the scroll bars go.
        Picture small = Picture::blank(PixelForm::bgr24(), 256, 100);
        ui->Image1->show(small);
        QCOMPARE(ui->Image1->size(), QSize(256, 100));
        QTRY_VERIFY(!ui->ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(!ui->ScrollBox1->verticalScrollBar()->isVisible());
    }

    void paintsThePictureOneToOneFromTheTopLeft()
    {
        // Column 0 red, the rest blue, in the 15-bit form.
        fixture::Bytes bytes;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 640; ++x)
                fixture::put16(bytes, x == 0 ? 0x7C00 : 0x001F);
        writeFile(file("lines.str"), asByteArray(bytes));
        openStr(file("lines.str"));
        const QImage shot = ui->Image1->grab().toImage();
        QCOMPARE(shot.size(), QSize(640, 3));
        QCOMPARE(shot.pixelColor(0, 2), kRed);
        QCOMPARE(shot.pixelColor(639, 0), kBlue);
    }

    void emptyStrKeepsTheViewSize()
    {
        writeFile(file("a.str"), plainStr(50));
        writeFile(file("tiny.str"), plainStr(0, 0, 1000));
        openStr(file("a.str"));
        QCOMPARE(ui->Image1->size(), QSize(640, 50));
        openStr(file("tiny.str"));
        QCOMPARE(ui->Image1->picture().width(), 640);
        QCOMPARE(ui->Image1->picture().height(), 0);
        QCOMPARE(ui->Image1->size(), QSize(640, 50));
    }

    void failuresShowTheErrorBoxAndChangeNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.str"
                                 << "File not found.";
        QTest::newRow("no folder") << "nofolder/a.str"
                                   << "Invalid filename.";
    }

    void failuresShowTheErrorBoxAndChangeNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        writeFile(file("good.str"), plainStr(2));
        openStr(file("good.str"));
        const Picture before = ui->Image1->picture();
        QDir(dir->path()).mkdir(QStringLiteral("folder.str"));

        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file(typed));
            readErrorBox(seen);
        });
        clickMenuItem(ui->OpenStr1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.title, QStringLiteral("strview_window_tests"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.pointerWasNormal);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("item");
        for (const char* item : {"OpenStr1", "SaveasStr1", "OpenBitmap2", "SaveasBitmap1", "OpenWAD1", "SaveinWAD1"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }

    void cancellingChangesNothing()
    {
        QFETCH(QString, item);
        writeFile(file("good.str"), plainStr(2));
        openStr(file("good.str"));
        const Picture before = ui->Image1->picture();
        const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files);
        whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        clickMenuItem(menuItem(item));
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), filesBefore);
    }

    void saveAsStrAppendsTheExtensionAndAsksBeforeReplacing()
    {
        writeFile(file("in.str"), plainStr(4, 0x42));
        openStr(file("in.str"));

        runWithTypedName(ui->SaveasStr1, file("copy"));
        QVERIFY(QFileInfo::exists(file("copy.str")));
        QCOMPARE(QFileInfo(file("copy.str")).size(), 1280 * 4);

        // Choosing the existing file asks first; answering No goes back to the dialog.
        writeBytes(file("copy.str"), 7);
        QVERIFY(saveOverExisting(ui->SaveasStr1, file("copy.str"), QMessageBox::No));
        QCOMPARE(QFileInfo(file("copy.str")).size(), 7);
    }

    // A typed name of another picture format asks once before writing: the
    // window's question, in place of the dialog's own about replacing.
    void aNameOfAnotherPictureFormatAsksOnceBeforeWriting()
    {
        writeFile(file("in.str"), plainStr(4, 0x42));
        openStr(file("in.str"));
        QStringList asked;
        const auto save = [&](const QString& name, QMessageBox::StandardButton answer) {
            asked.clear();
            whenModal<QFileDialog>([&, name, answer](QFileDialog* d) {
                whenModal<QMessageBox>([&, d, answer](QMessageBox* box) {
                    asked << box->text();
                    QTest::mouseClick(box->button(answer), Qt::LeftButton);
                    // No goes back to the dialog, which is then cancelled.
                    if (answer == QMessageBox::No)
                        QTimer::singleShot(50, d, [d] { d->reject(); });
                });
                typeFileName(d, name);
            });
            clickMenuItem(ui->SaveasStr1);
            QTest::qWait(100);
        };

        save(file("picture.bmp"), QMessageBox::No);
        QCOMPARE(asked, QStringList(QStringLiteral("picture.bmp is named as a BMP file, but Save as Str writes an STR "
                                                   "file. Write an STR file named picture.bmp?")));
        QVERIFY(!QFileInfo::exists(file("picture.bmp")));
        save(file("picture.bmp"), QMessageBox::Yes);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(QFileInfo(file("picture.bmp")).size(), 1280 * 4);
        // There now: one question, which says it replaces the file.
        writeBytes(file("picture.bmp"), 7);
        save(file("picture.bmp"), QMessageBox::Yes);
        QCOMPARE(asked, QStringList(QStringLiteral("picture.bmp is named as a BMP file, but Save as Str writes an STR "
                                                   "file. Replace picture.bmp with an STR file?")));
        QCOMPARE(QFileInfo(file("picture.bmp")).size(), 1280 * 4);
        QCOMPARE(statusMessage(), QStringLiteral("Saved picture.bmp: 640 x 4 pixels, 15-bit"));
    }

    void eachDialogOffersItsLastChoiceAgain()
    {
        QDir(dir->path()).mkdir(QStringLiteral("sub"));
        writeFile(file("sub/one.str"), plainStr(1));
        openStr(file("sub/one.str"));
        QString offered;
        QString folder;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            offered = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folder = d->directory().absolutePath();
            d->reject();
        });
        clickMenuItem(ui->OpenStr1);
        QCOMPARE(offered, QStringLiteral("one.str"));
        QCOMPARE(folder, QDir(file("sub")).absolutePath());
        // Another dialog offers no choice of Open Str's (Save as Bitmap the
        // shown file's name as a bitmap's).
        FileDialog* SaveDialog1 = dialogOf(ui->SaveasBitmap1, "SaveDialog1");
        QVERIFY(SaveDialog1->selectedFiles().isEmpty() ||
                !SaveDialog1->selectedFiles().constFirst().endsWith(QStringLiteral("one.str")));
    }

    void withNothingOpenedSaveAsStrWritesAnEmptyFileAndBitmapRefuses()
    {
        // An empty bitmap could not be read back: nothing to save, no file made.
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file("nothing"));
            readErrorBox(seen);
        });
        clickMenuItem(ui->SaveasBitmap1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(seen.text, QStringLiteral("There is no picture to save."));
        QVERIFY(!QFileInfo::exists(file("nothing.bmp")));

        // An STR file of no rows: empty, and it opens again as the empty picture.
        runWithTypedName(ui->SaveasStr1, file("nothing"));
        QVERIFY(QFileInfo::exists(file("nothing.str")));
        QCOMPARE(QFileInfo(file("nothing.str")).size(), 0);
        QCOMPARE(statusMessage(), QStringLiteral("Saved nothing.str: 640 x 0 pixels, 15-bit"));
        openStr(file("nothing.str"));
        QCOMPARE(ui->Image1->picture().width(), 640);
        QCOMPARE(ui->Image1->picture().height(), 0);
        QCOMPARE(ui->Image1->size(), QSize(105, 105));
        QCOMPARE(form->windowTitle(), "nothing.str - " + titleWithoutFile());
    }

    void bitmapsGoOutAndComeBackThroughTheMenu()
    {
        writeFile(file("in.str"), plainStr(240, 0x21));
        openStr(file("in.str"));
        runWithTypedName(ui->SaveasBitmap1, file("out"));
        QCOMPARE(QFileInfo(file("out.bmp")).size(), 460854);

        runWithTypedName(ui->OpenBitmap2, file("out.bmp"));
        QCOMPARE(ui->Image1->picture().width(), 640);
        QCOMPARE(ui->Image1->picture().height(), 240);
        QVERIFY(ui->Image1->picture().form().is24Bit());
        runWithTypedName(ui->SaveasStr1, file("back.str"));
        QFile in(file("in.str")), back(file("back.str"));
        QVERIFY(in.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), in.readAll());
    }

    void openWadAndSaveInWadThroughTheMenu()
    {
        // First word, N = 1, one entry, S = 2 rows, the block, and a tail.
        fixture::Bytes entry;
        fixture::put32(entry, 7);
        fixture::put32(entry, 9);
        const QByteArray wad = asByteArray(fixture::Wad{
            .firstWord = 0xDEADBEEF,
            .entries = entry,
            .block = fixture::patternBytes(768 * 2, {.step = 13, .carry = 0}),
            .tail = {'t', 'a', 'i', 'l'}}.build());
        QFile out(file("level.wad"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(wad);
        out.close();

        runWithTypedName(ui->OpenWAD1, file("level.wad"));
        QCOMPARE(ui->Image1->picture().width(), 256);
        QCOMPARE(ui->Image1->picture().height(), 2);
        QCOMPARE(ui->Image1->size(), QSize(256, 2));

        // Saving back over the same file says what it does and asks, once;
        // No leaves the file alone, Yes leaves it byte-identical.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            writeFile(file("level.wad"), wad);
            const QDateTime before = QFileInfo(file("level.wad")).lastModified();
            QStringList asked;
            whenModal<QFileDialog>([&](QFileDialog* d) {
                whenModal<QMessageBox>([&](QMessageBox* box) {
                    asked << box->objectName() + ": " + box->text();
                    QTest::mouseClick(box->button(answer), Qt::LeftButton);
                });
                typeFileName(d, file("level.wad"));
            });
            clickMenuItem(ui->SaveinWAD1);
            QTRY_COMPARE(asked.size(), 1);
            QCOMPARE(asked, QStringList(QStringLiteral("saveInWadBox: Write the shown picture over the pixel block of "
                                                       "level.wad? Nothing else in the file changes.")));
            QCOMPARE(fileBytes(file("level.wad")), wad);
            if (answer == QMessageBox::No)
                QCOMPARE(QFileInfo(file("level.wad")).lastModified(), before);
        }

        // A picture that doesn't fit the block is refused at once, with both
        // sizes and no question, and the file kept.
        ui->Image1->show(Picture::blank(PixelForm::bgr24(), 320, 2));
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            readErrorBox(seen);
            typeFileName(d, file("level.wad"));
        });
        clickMenuItem(ui->SaveinWAD1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(seen.text, "level.wad: The picture is 320 x 2 pixels, but the WAD file's block holds 256 x 2.");
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(fileBytes(file("level.wad")), wad);
    }

    void droppedFilesOpenAsFromTheirMenuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QSize>("size");
        // Extensions are told apart whatever their case.
        QTest::newRow("STR") << "drop/Cave.STR" << strWithWord(3, 0, 0, 0x7FFF) << "OpenStr1" << QSize(640, 3);
        QTest::newRow("wad") << "drop/level.wad" << wadWithPixel(2, 0, 0, 1, 2, 3) << "OpenWAD1" << QSize(256, 2);
        QTest::newRow("Bmp") << "drop/tiles.Bmp" << bmp8WithPalette() << "OpenBitmap2" << QSize(4, 2);
    }

    void droppedFilesOpenAsFromTheirMenuItems()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, item);
        QFETCH(QSize, size);
        QDir(dir->path()).mkdir(QStringLiteral("drop"));
        // Over a picture already shown.
        writeFile(file("first.str"), plainStr(1));
        openStr(file("first.str"));
        writeFile(file(name), bytes);
        const Picture before = ui->Image1->picture();
        const DropResult result = dropOn(*form, fileUrls({file(name)}));
        QVERIFY(result.enterAccepted && result.dropAccepted);
        QCOMPARE(result.action, Qt::CopyAction);  // never a move: the file stays where it was
        // The file opens once the drop is over.
        QTRY_COMPARE(ui->Image1->size(), size);
        QVERIFY(!ui->Image1->picture().sharesPixelsWith(before));
        QCOMPARE(QSize(ui->Image1->picture().width(), ui->Image1->picture().height()), size);
        QCOMPARE(form->windowTitle(), QFileInfo(name).fileName() + " - " + titleWithoutFile());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // The item's dialog now offers the dropped file.
        const auto offered = offeredBy(menuItem(item));
        QCOMPARE(offered.first, QDir(file("drop")).absolutePath());
        QCOMPARE(offered.second, QFileInfo(name).fileName());
    }

    void refusedDropsSayWhyAndChangeNothing_data()
    {
        // Files of the test's folder, or one URL that names no local file.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("url");
        QTest::newRow("another extension") << QStringList{"photo.jpg"} << QString();
        QTest::newRow("no extension") << QStringList{"noextension"} << QString();
        QTest::newRow("two files") << QStringList{"good.str", "other.str"} << QString();
        QTest::newRow("a folder") << QStringList{"folder.str"} << QString();
        QTest::newRow("not a local file") << QStringList() << "https://example.org/level.wad";
    }

    void refusedDropsSayWhyAndChangeNothing()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, url);
        writeFile(file("good.str"), plainStr(2));
        writeFile(file("other.str"), plainStr(2));
        writeBytes(file("photo.jpg"), 100);
        writeBytes(file("noextension"), 100);
        QDir(dir->path()).mkdir(QStringLiteral("folder.str"));
        openStr(file("good.str"));
        const Picture before = ui->Image1->picture();
        const QString title = form->windowTitle();
        const QString shown = pictureText();

        QStringList paths;
        for (const QString& name : files)
            paths << file(name);
        const QList<QUrl> urls = url.isEmpty() ? fileUrls(paths) : QList<QUrl>{QUrl(url)};
        SeenBox seen;
        readErrorBox(seen);
        const DropResult result = dropOn(*form, urls);
        QVERIFY(result.enterAccepted);
        QVERIFY(!result.dropAccepted);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("strview opens .str, .wad, .bmp and .png files; drop one file at a time."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(pictureText(), shown);
        // The Open Str dialog still offers the file it opened.
        QCOMPARE(offeredBy(ui->OpenStr1).second, QStringLiteral("good.str"));
    }

    void aDroppedFileThatFailsShowsTheErrorBoxAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.str"
                                 << "File not found.";
        QTest::newRow("short WAD") << "short.wad"
                                   << "Read beyond end of file.";
        QTest::newRow("broken bitmap") << "broken.bmp"
                                       << "Bitmap image is not valid.";
    }

    void aDroppedFileThatFailsShowsTheErrorBoxAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        writeFile(file("good.str"), plainStr(2));
        writeBytes(file("short.wad"), 6);
        writeBytes(file("broken.bmp"), 30, 0x41);
        openStr(file("good.str"));
        const Picture before = ui->Image1->picture();

        SeenBox seen;
        readErrorBox(seen);
        QVERIFY(dropOn(*form, fileUrls({file(name)})).dropAccepted);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, message);
        QVERIFY(seen.pointerWasNormal);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // A failed drop is not offered by the dialog next time.
        QCOMPARE(offeredBy(ui->OpenWAD1).second, QString());
    }

    void statusBarTellsThePictureAndThePixelUnderTheMouse_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("pixelTold");
        // Bit 15 is in the stored word but in no colour; green 16 of 31 is 132 of 255.
        QTest::newRow("STR") << "one.str" << strWithWord(3, 3, 2, 0xFE00) << QPoint(3, 2)
                             << "640 x 3 pixels, 15-bit, one.str"
                             << "x 3, y 2 | R 255, G 132, B 0 | word 0xFE00 | file offset 2566 (0xA06)";
        // The block starts at 28, after two entries; the file stores red, green, blue.
        QTest::newRow("WAD") << "two.wad" << wadWithPixel(2, 5, 1, 10, 20, 30) << QPoint(5, 1)
                             << "256 x 2 pixels, 24-bit, two.wad"
                             << "x 5, y 1 | R 10, G 20, B 30 | value 0x0A141E | file offset 811 (0x32B)";
        QTest::newRow("BMP") << "three.bmp" << bmp8WithPalette() << QPoint(2, 0)
                             << "4 x 2 pixels, 8-bit, 8-colour table, three.bmp"
                             << "x 2, y 0 | R 200, G 100, B 50 | index 7";
    }

    void statusBarTellsThePictureAndThePixelUnderTheMouse()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QPoint, pixel);
        QFETCH(QString, picture);
        QFETCH(QString, pixelTold);
        QCOMPARE(pictureText(), QString());
        const QSize narrowest = form->minimumSizeHint();
        writeFile(file(name), bytes);
        QVERIFY(dropOn(*form, fileUrls({file(name)})).dropAccepted);
        QTRY_COMPARE(pictureText(), picture);
        QCOMPARE(ui->StatusBar1->findChild<QLabel*>(QStringLiteral("pictureText"))->toolTip(), file(name));

        pointAt(pixel);
        QTRY_COMPARE(pixelText(), pixelTold);
        // However long the texts, they never make the window need more room.
        QCOMPARE(form->minimumSizeHint(), narrowest);
        // Below the picture's last row there is no pixel to tell of.
        pointAt(QPoint(pixel.x(), ui->Image1->picture().height()));
        QTRY_COMPARE(pixelText(), QString());
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        QVERIFY(ui->StatusBar1->geometry().top() >= ui->ScrollBox1->mapTo(form.get(), QPoint(0, 369)).y());
    }

    void keysScrollTheFocusedView()
    {
        ui->Image1->show(Picture::blank(PixelForm::rgb15(), 1000, 2000));
        QScrollBar* down = ui->ScrollBox1->verticalScrollBar();
        QScrollBar* across = ui->ScrollBox1->horizontalScrollBar();
        QTRY_VERIFY(down->isVisible() && across->isVisible());
        QTest::mouseClick(ui->Image1, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(ui->Image1->hasFocus());
        const int page = down->pageStep();
        QCOMPARE(page, ui->ScrollBox1->viewport()->height());

        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int down;
            int across;
        } steps[] = {
            {Qt::Key_Down, {}, 8, 0},
            {Qt::Key_Down, {}, 16, 0},
            {Qt::Key_Up, {}, 8, 0},
            {Qt::Key_PageDown, {}, 8 + page, 0},
            {Qt::Key_PageUp, {}, 8, 0},
            {Qt::Key_Right, {}, 8, 8},
            {Qt::Key_Left, {}, 8, 0},
            {Qt::Key_Left, {}, 8, 0},  // already at the left edge
            {Qt::Key_End, {}, down->maximum(), 0},
            {Qt::Key_Down, {}, down->maximum(), 0},
            {Qt::Key_Home, {}, 0, 0},
            {Qt::Key_End, Qt::ControlModifier, down->maximum(), across->maximum()},
            {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        };
        for (const auto& step : steps) {
            // To whichever widget has the focus, as a key press goes.
            QTest::keyClick(static_cast<QWidget*>(nullptr), step.key, step.modifiers);
            QCOMPARE(down->value(), step.down);
            QCOMPARE(across->value(), step.across);
            QCOMPARE(ui->Image1->pos(), QPoint(-step.across, -step.down));
        }
    }

    void aFileOnTheCommandLineOpensAsADropOfIt()
    {
        QDir(dir->path()).mkdir(QStringLiteral("cmd"));
        writeFile(file("cmd/Start.STR"), strWithWord(3, 2, 1, 0x7C00));
        // A name relative to the folder the program starts in.
        QDir::setCurrent(file("cmd"));
        restartWith(QStringLiteral("Start.STR"));
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 3));
        QCOMPARE(ui->Image1->picture().pixel(2, 1).r, 255);
        QCOMPARE(form->windowTitle(), "Start.STR - " + titleWithoutFile());
        QCOMPARE(pictureText(), QStringLiteral("640 x 3 pixels, 15-bit, Start.STR"));
        QVERIFY(form->isMaximized());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Showing the file made no dialog: a file dialog lists its folder
        // and reads every file in it as soon as it is made.
        QVERIFY(form->findChildren<QFileDialog*>().isEmpty());
        // Open Str now offers it, as after a drop.
        const auto offered = offeredBy(ui->OpenStr1);
        QCOMPARE(offered.first, QDir(file("cmd")).absolutePath());
        QCOMPARE(offered.second, QStringLiteral("Start.STR"));
    }

    void aBadFileOnTheCommandLineGivesItsErrorBoxOnceTheWindowShows_data()
    {
        // The box names the file, which the command line may have named long ago.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.wad"
                                 << ": File not found.";
        QTest::newRow("another extension") << "photo.jpg"
                                           << ": strview opens .str, .wad, .bmp and .png files.";
    }

    void aBadFileOnTheCommandLineGivesItsErrorBoxOnceTheWindowShows()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        writeBytes(file("photo.jpg"), 100);
        form.reset();
        SeenBox seen;
        bool windowWasShown = false;
        QPoint boxCentre, windowCentre;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            windowWasShown = form->isVisible();
            boxCentre = box->frameGeometry().center();
            windowCentre = form->frameGeometry().center();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.seen = true;
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
        });
        restartWith(file(name));
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QVERIFY(windowWasShown);
        // Centred on the window as it shows, maximized.
        QVERIFY2(
            (boxCentre - windowCentre).manhattanLength() < 40,
            qPrintable(
                QStringLiteral("%1,%2").arg(boxCentre.x() - windowCentre.x()).arg(boxCentre.y() - windowCentre.y())));
        QCOMPARE(seen.text, "Cannot open " + file(name) + reason);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(ui->Image1->picture().isEmpty());
        QCOMPARE(ui->Image1->size(), QSize(105, 105));
        QCOMPARE(form->windowTitle(), titleWithoutFile());
        // No dialog takes the file that failed.
        QCOMPARE(offeredBy(ui->OpenWAD1).second, QString());
    }

    void theErrorBoxStaysCentredOnAWindowMaximizedLate()
    {
        // A window manager that maximizes the window a moment after it
        // shows: the box, already up, follows it.
        writeBytes(file("photo.jpg"), 100);
        form->showNormal();
        QTRY_VERIFY(!form->isMaximized());
        QPoint before, after, windowCentre;
        bool seen = false;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            before = box->frameGeometry().center();
            form->setGeometry(QRect(20, 20, 700, 500));
            QTRY_COMPARE(form->geometry(), QRect(20, 20, 700, 500));
            after = box->frameGeometry().center();
            windowCentre = form->frameGeometry().center();
            seen = true;
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
        });
        QTimer::singleShot(0, form.get(), [this] { form->openNamed(toPath(file("photo.jpg"))); });
        QTRY_VERIFY_WITH_TIMEOUT(seen, 30000);
        QVERIFY(before != after);
        QVERIFY2(
            (after - windowCentre).manhattanLength() < 40,
            qPrintable(QStringLiteral("%1,%2").arg(after.x() - windowCentre.x()).arg(after.y() - windowCentre.y())));
    }

    void aDialogThatRemembersNothingOpensInTheFolderOfTheLastChoice()
    {
        for (const char* folder : {"a", "b", "c"})
            QDir(dir->path()).mkdir(QString::fromLatin1(folder));
        writeFile(file("a/one.str"), plainStr(2));
        writeFile(file("c/three.str"), plainStr(2));
        writeFile(file("b/two.wad"), wadWithPixel(2, 0, 0, 1, 2, 3));

        // A choice in Open Str: Save as Bitmap, never used, opens in its folder.
        openStr(file("a/one.str"));
        QCOMPARE(offeredBy(ui->SaveasBitmap1).first, QDir(file("a")).absolutePath());
        // A choice in a save dialog counts as well.
        runWithTypedName(ui->SaveasBitmap1, file("c/copy.bmp"));
        QCOMPARE(offeredBy(ui->SaveasStr1).first, QDir(file("c")).absolutePath());
        // A dialog that remembers a choice keeps offering it.
        QCOMPARE(offeredBy(ui->OpenStr1).first, QDir(file("a")).absolutePath());

        // A drop counts as a choice in its open dialog.
        QVERIFY(dropOn(*form, fileUrls({file("b/two.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 2));
        QCOMPARE(offeredBy(ui->SaveinWAD1).first, QDir(file("b")).absolutePath());

        // So does a file on the command line.
        form.reset();
        restartWith(file("c/three.str"));
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 2));
        QCOMPARE(offeredBy(ui->OpenBitmap2).first, QDir(file("c")).absolutePath());
    }

    // A save dialog with nothing of its own for the shown picture offers the
    // shown file's name with its extension; a save's name is not offered for
    // another picture.
    void saveDialogsOfferTheShownFilesName()
    {
        writeFile(file("level1.str"), plainStr(2));
        writeFile(file("level2.str"), plainStr(3));
        openStr(file("level1.str"));
        const QString folder = QDir(dir->path()).absolutePath();
        QCOMPARE(offeredBy(ui->SaveasBitmap1), std::make_pair(folder, QStringLiteral("level1.bmp")));
        QCOMPARE(offeredBy(ui->SaveasStr1), std::make_pair(folder, QStringLiteral("level1.str")));
        runWithTypedName(ui->SaveasBitmap1, file("copy.bmp"));
        QTRY_VERIFY(QFileInfo::exists(file("copy.bmp")));
        QCOMPARE(offeredBy(ui->SaveasBitmap1).second, QStringLiteral("copy.bmp"));
        openStr(file("level2.str"));
        QCOMPARE(offeredBy(ui->SaveasBitmap1), std::make_pair(folder, QStringLiteral("level2.bmp")));
    }

    void zoomsWithTheKeysAndTheWheel()
    {
        // A red pixel at (100, 200) with a green one beside it, on black.
        QByteArray bytes = strWithWord(400, 100, 200, 0x7C00);
        bytes[strOffset(101, 200)] = static_cast<char>(0xE0);
        bytes[strOffset(101, 200) + 1] = 0x03;
        writeFile(file("zoom.str"), bytes);
        openStr(file("zoom.str"));
        activate();
        const QString red = "x 100, y 200 | R 255, G 0, B 0 | word 0x7C00 | file offset 256200 (0x3E8C8)";
        QCOMPARE(zoomText(), QString());

        // The wheel, five notches to 8:1, keeps the pixel under the mouse.
        QPoint mouse(100, 200);
        pointAt(mouse);
        QTRY_COMPARE(pixelText(), red);
        const QPoint inViewport = ui->Image1->mapTo(ui->ScrollBox1->viewport(), mouse);
        const QString steps[] = {"Zoom 2:1", "Zoom 3:1", "Zoom 4:1", "Zoom 6:1", "Zoom 8:1"};
        for (const QString& step : steps) {
            ctrlWheel(ui->ScrollBox1->viewport(), inViewport, 1);
            QCOMPARE(zoomText(), step);
            mouse = ui->Image1->mapFrom(ui->ScrollBox1->viewport(), inViewport);
            QCOMPARE(ui->Image1->pictureAt(mouse), QPoint(100, 200));
        }
        QCOMPARE(ui->Image1->size(), QSize(640 * 8, 400 * 8));
        pointAt(mouse);
        QTRY_COMPARE(pixelText(), red);
        // Sharp 8 x 8 squares: red, then green beside it, black around.
        const QImage eight = ui->Image1->grab(QRect(799, 1599, 18, 10)).toImage();
        QCOMPARE(eight.pixelColor(0, 1), kBlack);
        QCOMPARE(eight.pixelColor(1, 0), kBlack);
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 16; ++x)
                QCOMPARE(eight.pixelColor(x, y), x <= 8 ? kRed : kGreen);
        QCOMPARE(eight.pixelColor(17, 1), kBlack);
        QCOMPARE(eight.pixelColor(1, 9), kBlack);

        // Ctrl+0 goes back to 1:1, then Ctrl+Minus twice to 1:4, and no further.
        press(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(zoomText(), QString());
        QCOMPARE(ui->Image1->size(), QSize(640, 400));
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 1:4"));
        QCOMPARE(ui->Image1->size(), QSize(160, 100));
        // At 1:4 a screen pixel shows the top-left pixel of its 4 x 4 cell.
        pointAt(QPoint(25, 50));
        QTRY_COMPARE(pixelText(), red);
        const QImage quarter = ui->Image1->grab(QRect(24, 50, 3, 1)).toImage();
        QCOMPARE(quarter.pixelColor(1, 0), kRed);
        QCOMPARE(quarter.pixelColor(0, 0), kBlack);
        QCOMPARE(quarter.pixelColor(2, 0), kBlack);
        pointAt(QPoint(26, 50));
        QTRY_VERIFY(pixelText().startsWith(QStringLiteral("x 104, y 200 |")));

        // Ctrl+= and Ctrl+Plus zoom in; at 3:1 a repaint that starts inside a
        // pixel's square still draws it whole.
        press(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 1:2"));
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 3:1"));
        const QImage three = ui->Image1->grab(QRect(301, 601, 6, 2)).toImage();
        for (int x = 0; x < 6; ++x)
            QCOMPARE(three.pixelColor(x, 0), x < 2 ? kRed : x < 5 ? kGreen : kBlack);

        // The zoom holds for the next picture.
        writeFile(file("next.str"), strWithWord(5, 0, 0, 0));
        openStr(file("next.str"));
        QCOMPARE(ui->Image1->size(), QSize(640 * 3, 5 * 3));
        QCOMPARE(zoomText(), QStringLiteral("Zoom 3:1"));
    }

    void aSmallPictureComesBackUnderTheMouseOnceItCanMove()
    {
        // 256 wide fits in the viewport up to 2:1, where it can't move across,
        // and at 3:1 it can't move far enough; from 4:1 on, the pixel first
        // under the mouse is under it again. It can move down all the time.
        ui->Image1->show(Picture::blank(PixelForm::bgr24(), 256, 256));
        const QPoint inViewport = ui->Image1->mapTo(ui->ScrollBox1->viewport(), QPoint(120, 130));
        for (const bool fromFourToOne : {false, false, true, true, true}) {
            ctrlWheel(ui->ScrollBox1->viewport(), inViewport, 1);
            const QPoint pixel = ui->Image1->pictureAt(ui->Image1->mapFrom(ui->ScrollBox1->viewport(), inViewport));
            QCOMPARE(pixel.y(), 130);
            if (fromFourToOne)
                QCOMPARE(pixel.x(), 120);
            else
                QVERIFY(pixel.x() < 120);
        }
        QCOMPARE(zoomText(), QStringLiteral("Zoom 8:1"));
        // Once the view has moved some other way, the point under the mouse is the one kept.
        ui->ScrollBox1->horizontalScrollBar()->setValue(ui->ScrollBox1->horizontalScrollBar()->value() - 80);
        ctrlWheel(ui->ScrollBox1->viewport(), inViewport, -1);
        QCOMPARE(ui->Image1->pictureAt(ui->Image1->mapFrom(ui->ScrollBox1->viewport(), inViewport)), QPoint(110, 130));
    }

    void theKeysKeepTheCentreOfTheViewCentred()
    {
        // Wider and taller than the viewport at every zoom it passes.
        ui->Image1->show(Picture::blank(PixelForm::rgb15(), 2000, 5000));
        activate();
        QScrollBar* down = ui->ScrollBox1->verticalScrollBar();
        QScrollBar* across = ui->ScrollBox1->horizontalScrollBar();
        QTRY_VERIFY(down->isVisible() && across->isVisible());
        down->setValue(1000);
        across->setValue(300);
        const QSize seen = ui->ScrollBox1->viewport()->size();
        const auto centre = [&] {
            const Zoom z = ui->Image1->zoom();
            return QPointF((across->value() + seen.width() / 2.0) * z.den / z.num,
                           (down->value() + seen.height() / 2.0) * z.den / z.num);
        };
        const QPointF before = centre();
        for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0, Qt::Key_Minus}) {
            press(key, Qt::ControlModifier);
            const QPointF now = centre();
            // Within a pixel of the picture at the coarsest zoom it passed.
            QVERIFY2(std::abs(now.x() - before.x()) <= 4 && std::abs(now.y() - before.y()) <= 4,
                     qPrintable(QStringLiteral("%1, %2").arg(now.x()).arg(now.y())));
        }
    }

    void f5OpensTheShownFileAgain()
    {
        // Nothing shown: nothing happens, no box.
        activate();
        press(Qt::Key_F5);
        QTest::qWait(50);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(ui->Image1->picture().isEmpty());

        writeFile(file("page.str"), strWithWord(1000, 5, 600, 0x001F));
        openStr(file("page.str"));
        activate();
        QScrollBar* down = ui->ScrollBox1->verticalScrollBar();
        QTRY_VERIFY(down->isVisible());
        down->setValue(500);

        // Edited elsewhere: F5 shows the new pixels where the view was.
        writeFile(file("page.str"), strWithWord(1000, 5, 600, 0x7C00));
        press(Qt::Key_F5);
        QCOMPARE(ui->Image1->picture().pixel(5, 600).r, 255);
        QCOMPARE(down->value(), 500);
        QCOMPARE(form->windowTitle(), "page.str - " + titleWithoutFile());
        // Shorter now: the view goes as far down as the picture lets it.
        writeFile(file("page.str"), strWithWord(600, 5, 500, 0x03E0));
        press(Qt::Key_F5);
        QCOMPARE(ui->Image1->picture().height(), 600);
        QCOMPARE(down->value(), down->maximum());
        QVERIFY(down->maximum() < 500);

        // Gone: the error box, and the shown picture stays.
        const Picture before = ui->Image1->picture();
        QVERIFY(QFile::remove(file("page.str")));
        SeenBox seen;
        readErrorBox(seen);
        press(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(seen.text, QStringLiteral("File not found."));
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));

        // A bitmap opens again as a bitmap, a WAD as a WAD.
        writeFile(file("tiles.bmp"), bmp8WithPalette());
        runWithTypedName(ui->OpenBitmap2, file("tiles.bmp"));
        activate();
        QByteArray edited = bmp8WithPalette();
        edited[edited.size() - 2] = 0;  // pixel (2, 0): index 7 -> 0
        writeFile(file("tiles.bmp"), edited);
        press(Qt::Key_F5);
        QCOMPARE(storedPixelValue(ui->Image1->picture(), 2, 0), 0u);
        QCOMPARE(pictureText(), QStringLiteral("4 x 2 pixels, 8-bit, 8-colour table, tiles.bmp"));

        writeFile(file("level.wad"), wadWithPixel(2, 1, 1, 9, 8, 7));
        QVERIFY(dropOn(*form, fileUrls({file("level.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 2));
        activate();
        writeFile(file("level.wad"), wadWithPixel(3, 1, 1, 70, 80, 90));
        press(Qt::Key_F5);
        QCOMPARE(ui->Image1->size(), QSize(256, 3));
        QCOMPARE(ui->Image1->picture().pixel(1, 1).r, 70);
    }

    void theViewMenuHoldsTheWindowsKeys()
    {
        QStringList items;
        for (QAction* a : viewMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('=') +
                                             a->shortcut().toString() + (a->isCheckable() ? "=check" : ""));
        QCOMPARE(items,
                 QStringList({"zoomIn=Zoom &in=Ctrl++", "zoomOut=Zoom &out=Ctrl+-",
                              "actualSize=&Actual size (1:1)=Ctrl+0", "fitToView=&Fit to view=F", "-",
                              "viewFillsWindow=View fills the &window=W=check", "pageGrid=Texture-page &grid=G=check",
                              "-", "reload=&Reload=F5", "followFile=Follow file &changes==check", "-",
                              "nextFile=&Next File=Space", "previousFile=&Previous File=Backspace"}));
        for (const char* name : {"viewFillsWindow", "pageGrid", "followFile"})
            QVERIFY(!viewAction(name)->isChecked());

        // A right click on the view opens it, and so does the Menu key.
        activate();
        const QPoint inside = ui->ScrollBox1->viewport()->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, ui->ScrollBox1->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(ui->ScrollBox1->viewport(), &click);
        QTRY_VERIFY(viewMenu()->isVisible());
        viewMenu()->hide();
        QTRY_VERIFY(!viewMenu()->isVisible());
        // The Menu key, which the system turns into a request from the
        // keyboard to the widget that has the focus.
        activate();
        QTest::mouseClick(ui->Image1, Qt::LeftButton, {}, QPoint(1, 1));
        QTRY_VERIFY(ui->Image1->hasFocus());
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), ui->Image1->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(ui->Image1, &key);
        QTRY_VERIFY(viewMenu()->isVisible());
        viewMenu()->hide();
    }

    void viewFillsTheWindowWhenAskedAndRemembersIt()
    {
        activate();
        press(Qt::Key_W);
        QVERIFY(viewAction("viewFillsWindow")->isChecked());
        const auto filled = [this] {
            const QSize client = form->centralWidget()->size();
            return QRect(12, 33, client.width() - 24, client.height() - 45);
        };
        QCOMPARE(ui->ScrollBox1->geometry(), filled());
        // It follows the window's size.
        form->showNormal();
        form->resize(900, 700);
        QTRY_COMPARE(form->size(), QSize(900, 700));
        QTRY_COMPARE(ui->ScrollBox1->geometry(), filled());
        QVERIFY(ui->ScrollBox1->width() > 589);

        // The next start remembers it.
        restartWith(std::nullopt);
        QVERIFY(viewAction("viewFillsWindow")->isChecked());
        QTRY_COMPARE(ui->ScrollBox1->geometry(), filled());
        // Off again: the fixed box, and the next start has it too.
        activate();
        press(Qt::Key_W);
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        restartWith(std::nullopt);
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));

        // Without the setting at all, as at the first start.
        QVERIFY(QFile::exists(settingsFile()));
        QVERIFY(QFile::remove(settingsFile()));
        restartWith(std::nullopt);
        QVERIFY(!viewAction("viewFillsWindow")->isChecked());
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
    }

    void aPictureThatWouldFitTheWindowKeepsTheStatusBarAndTellsOfTheKeyOnTheBar()
    {
        // The offscreen screen is 800 x 600: 640 x 400 does not fit the box
        // but fits the maximized window.
        form->showMaximized();
        QTRY_VERIFY(form->centralWidget()->width() > 750);
        writeFile(file("wide.str"), plainStr(400));
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        auto* bar = part<QFrame>(*form, "fillBar");
        QTRY_VERIFY(bar->isVisible());
        // The status bar still says what is shown; the bar's button names the key.
        QCOMPARE(statusMessage(), QString());
        QVERIFY(ui->StatusBar1->findChild<QLabel*>(QStringLiteral("pictureText"))->isVisible());
        QCOMPARE(pictureText(), QStringLiteral("640 x 400 pixels, 15-bit, wide.str"));
        QCOMPARE(part<QPushButton>(*form, "fillTheWindow")->toolTip(),
                 QStringLiteral("W: let the view fill the window"));
    }

    // The bar shows while the picture at its zoom needs the window and the
    // view does not fill it, and goes the moment that stops being so.
    void theFillBarFollowsThePictureTheZoomAndTheKey()
    {
        form->showMaximized();
        QTRY_VERIFY(form->centralWidget()->width() > 750);
        activate();
        auto* bar = part<QFrame>(*form, "fillBar");
        writeFile(file("wide.str"), plainStr(400));
        writeFile(file("small.wad"), wadOfRows(256));
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        QTRY_VERIFY(bar->isVisible());

        press(Qt::Key_Minus, Qt::ControlModifier);  // 1:2: 320 x 200 fits the box
        QTRY_COMPARE(ui->Image1->size(), QSize(320, 200));
        QVERIFY(!bar->isVisible());
        press(Qt::Key_0, Qt::ControlModifier);  // 1:1 again
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 400));
        QVERIFY(bar->isVisible());

        press(Qt::Key_W);  // the view fills the window: the bar goes at once
        QVERIFY(viewAction("viewFillsWindow")->isChecked());
        QVERIFY(!bar->isVisible());
        press(Qt::Key_W);
        QVERIFY(bar->isVisible());

        // A picture that fits the box, after one that needed the window.
        QVERIFY(dropOn(*form, fileUrls({file("small.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 256));
        QVERIFY(!bar->isVisible());
        // W was never a choice on the bar: a picture that needs the window still gets it.
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        QTRY_VERIFY(bar->isVisible());
    }

    void fitToViewShowsTheWholePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("tall") << QSize(256, 2048) << "Zoom 1:5.61";  // 365 rows of the viewport for 2048
        QTest::newRow("wide") << QSize(2000, 100) << "Zoom 1:3.42";  // 585 columns for 2000
        QTest::newRow("small") << QSize(40, 30) << "Zoom 12.17:1";   // 365 rows for 30
        QTest::newRow("tiny") << QSize(4, 2) << "Zoom 16:1";         // no further than the last step
    }

    void fitToViewShowsTheWholePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, text);
        activate();
        ui->Image1->show(Picture::blank(PixelForm::bgr24(), picture.width(), picture.height()));
        press(Qt::Key_F);
        QCOMPARE(zoomText(), text);
        const QSize room = ui->ScrollBox1->maximumViewportSize();
        QCOMPARE(room, QSize(585, 365));
        QVERIFY(ui->Image1->width() <= room.width() && ui->Image1->height() <= room.height());
        // The largest such zoom: one screen pixel more would not fit.
        const Zoom z = ui->Image1->zoom();
        QVERIFY(ui->Image1->width() == room.width() || ui->Image1->height() == room.height() || z == kZoomSteps.back());
        QTRY_VERIFY(!ui->ScrollBox1->verticalScrollBar()->isVisible());
        QVERIFY(!ui->ScrollBox1->horizontalScrollBar()->isVisible());
        QCOMPARE(ui->Image1->size(), QSize(int(z.scaled(picture.width())), int(z.scaled(picture.height()))));
        // Zooming in goes on from the fitted ratio to the next step.
        press(Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(z.below(ui->Image1->zoom()) || z == kZoomSteps.back());
    }

    void aPngOpensByDropAndCommandLineAndGoesIntoAWad()
    {
        Picture picture = Picture::blank(PixelForm::bgr24(), 256, 2);
        picture.mutableRow(1)[3 * 5 + 2] = 200;  // (5, 1) red 200
        writePicture(FileKind::png, toPath(file("edited.PNG")), picture);
        QVERIFY(dropOn(*form, fileUrls({file("edited.PNG")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 2));
        QCOMPARE(ui->Image1->picture().pixel(5, 1).r, 200);
        QTRY_VERIFY(pictureText().endsWith(QStringLiteral("edited.PNG")));
        QCOMPARE(form->windowTitle(), "edited.PNG - " + titleWithoutFile());

        // Save in WAD writes it into the block and says so.
        writeFile(file("level.wad"), wadWithPixel(2, 0, 0, 1, 2, 3));
        QVERIFY(saveOverExisting(ui->SaveinWAD1, file("level.wad"), QMessageBox::Yes));
        QCOMPARE(statusMessage(), QStringLiteral("Saved level.wad: block 256 x 2 rewritten"));
        const OpenedPicture back = readPicture(FileKind::wad, toPath(file("level.wad")));
        QCOMPARE(back.picture.pixel(5, 1).r, 200);
        QCOMPARE(back.picture.pixel(0, 0).r, picture.pixel(0, 0).r);

        // Named on the command line, it opens too.
        restartWith(file("edited.PNG"));
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 2));
    }

    void savesSayWhatTheyWrote()
    {
        writeFile(file("in.str"), plainStr(4, 0x42));
        openStr(file("in.str"));
        runWithTypedName(ui->SaveasBitmap1, file("out"));
        QCOMPARE(statusMessage(), QStringLiteral("Saved out.bmp: 640 x 4 pixels, 24-bit"));
        // A narrow picture goes into an STR file 640 wide, padded with white,
        // and the status bar says so, as strconv warns of it.
        ui->Image1->show(Picture::blank(PixelForm::bgr24(), 100, 3));
        runWithTypedName(ui->SaveasStr1, file("narrow"));
        QCOMPARE(statusMessage(), QStringLiteral("Saved narrow.str: 640 x 3 pixels, 15-bit. The picture is 100 pixels "
                                                 "wide; it is padded with white to 640"));
        // Bit 15 of an STR's words is dropped in a bitmap, and said.
        writeFile(file("top.str"), plainStr(2, 0x81));
        openStr(file("top.str"));
        runWithTypedName(ui->SaveasBitmap1, file("top"));
        QCOMPARE(statusMessage(), QStringLiteral("Saved top.bmp: 640 x 2 pixels, 24-bit. Bit 15 is set in 1280 words, "
                                                 "which BMP files can't hold; it is dropped"));
        // A failed save says nothing there.
        ui->StatusBar1->clearMessage();
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file("nofolder/x.str"));
            readErrorBox(seen);
        });
        clickMenuItem(ui->SaveasStr1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(statusMessage(), QString());
    }

    void theTexturePageGridIsDrawnOverThePictureOnly()
    {
        // A WAD block of three texture pages and a bit, all black.
        writeFile(file("pages.wad"), wadWithPixel(600, 0, 0, 0, 0, 0));
        QVERIFY(dropOn(*form, fileUrls({file("pages.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 600));
        activate();
        press(Qt::Key_G);
        QVERIFY(viewAction("pageGrid")->isChecked());
        // 1:1: the first row of pages 1 and 2; the picture is one page wide,
        // so no column has a line.
        QImage shot = ui->Image1->grab().toImage();
        for (const int y : {256, 512})
            for (const int x : {0, 100, 255})
                QCOMPARE(shot.pixelColor(x, y), kCyan);
        for (const int y : {0, 255, 257, 511, 513, 599})
            QCOMPARE(shot.pixelColor(100, y), kBlack);
        // The status bar tells the page under the mouse.
        pointAt(QPoint(7, 300));
        QTRY_VERIFY2(pixelText().endsWith(QStringLiteral(" | page 1")), qPrintable(pixelText()));

        // 4:1 on a wider picture (a blank one is white): one screen pixel
        // wide, where each page starts.
        ui->Image1->show(Picture::blank(PixelForm::bgr24(), 600, 300));
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 4:1"));
        shot = ui->Image1->grab(QRect(1020, 1020, 1030, 8)).toImage();
        QCOMPARE(shot.pixelColor(4, 0), kCyan);  // x 1024: column 256
        QCOMPARE(shot.pixelColor(3, 0), kWhite);
        QCOMPARE(shot.pixelColor(5, 0), kWhite);
        QCOMPARE(shot.pixelColor(1028, 0), kCyan);  // x 2048: column 512
        QCOMPARE(shot.pixelColor(10, 4), kCyan);    // y 1024: row 256
        QCOMPARE(shot.pixelColor(10, 3), kWhite);
        QCOMPARE(shot.pixelColor(10, 5), kWhite);

        // The grid is not in the picture: a saved bitmap has none.
        runWithTypedName(ui->SaveasBitmap1, file("saved.bmp"));
        const Picture saved = readPicture(FileKind::bmp, toPath(file("saved.bmp"))).picture;
        for (const QPoint at : {QPoint(256, 10), QPoint(10, 256), QPoint(512, 256)})
            QCOMPARE(saved.pixel(at.x(), at.y()).r, 255);
        // Off: no lines.
        activate();
        press(Qt::Key_G);
        QCOMPARE(ui->Image1->grab(QRect(1024, 10, 1, 1)).toImage().pixelColor(0, 0), kWhite);
    }

    void followingTheFileReloadsItWhenItChanges()
    {
        writeFile(file("live.wad"), wadWithPixel(600, 5, 500, 10, 0, 0));
        QVERIFY(dropOn(*form, fileUrls({file("live.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 600));
        viewAction("followFile")->trigger();
        QVERIFY(viewAction("followFile")->isChecked());
        activate();
        press(Qt::Key_Plus, Qt::ControlModifier);
        QScrollBar* down = ui->ScrollBox1->verticalScrollBar();
        QTRY_VERIFY(down->isVisible());
        down->setValue(700);
        const auto redAt = [this] { return int{ui->Image1->picture().pixel(5, 500).r}; };

        // A paint program writes a new file and renames it over the old one.
        writeFile(file("live.tmp"), wadWithPixel(600, 5, 500, 20, 0, 0));
        std::filesystem::rename(toPath(file("live.tmp")), toPath(file("live.wad")));
        QTRY_COMPARE_WITH_TIMEOUT(redAt(), 20, 5000);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 2:1"));
        QCOMPARE(down->value(), 700);
        // Rewritten in place; and again, as the watch moved to the new file.
        writeFile(file("live.wad"), wadWithPixel(600, 5, 500, 30, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(redAt(), 30, 5000);
        writeFile(file("live.tmp"), wadWithPixel(600, 5, 500, 40, 0, 0));
        std::filesystem::rename(toPath(file("live.tmp")), toPath(file("live.wad")));
        QTRY_COMPARE_WITH_TIMEOUT(redAt(), 40, 5000);

        // Cut short: the picture stays, the status bar says why, no box.
        const Picture before = ui->Image1->picture();
        writeBytes(file("live.wad"), 6);
        QTRY_COMPARE_WITH_TIMEOUT(statusMessage(), QStringLiteral("Not reloaded: live.wad: Read beyond end of file."),
                                  5000);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // Whole again: it reloads.
        writeFile(file("live.wad"), wadWithPixel(600, 5, 500, 50, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(redAt(), 50, 5000);
        QCOMPARE(statusMessage(), QString());

        // Off: changes are left alone.
        viewAction("followFile")->trigger();
        writeFile(file("live.wad"), wadWithPixel(600, 5, 500, 60, 0, 0));
        QTest::qWait(800);
        QCOMPARE(redAt(), 50);
    }

    void theEditAndViewMenusAreOnTheMenuBarAfterFile()
    {
        const QList<QAction*> bar = form->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->menu(), ui->File1);
        QCOMPARE(bar[1]->menu(), part<QMenu>(*form, "editMenu"));
        QCOMPARE(bar[1]->menu()->title(), QStringLiteral("&Edit"));
        QCOMPARE(bar[2]->menu(), viewMenu());
        QCOMPARE(viewMenu()->title(), QStringLiteral("&View"));
        // Alt+V opens it.
        activate();
        QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(viewMenu()->isVisible());
        QTest::keyClick(viewMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!viewMenu()->isVisible());
    }

    void theEmptyViewSaysWhatToDo()
    {
        auto* said = part<QLabel>(*form, "emptyViewText");
        QVERIFY(said->isVisible());
        QVERIFY(said->text().contains(QStringLiteral("File menu")));
        // Across the whole viewport, its words on one line.
        QCOMPARE(said->geometry(), ui->ScrollBox1->viewport()->geometry());
        QVERIFY(said->fontMetrics().horizontalAdvance(said->text()) < said->width());
        writeFile(file("one.str"), plainStr(2));
        QVERIFY(dropOn(*form, fileUrls({file("one.str")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 2));
        QVERIFY(!said->isVisible());
    }

    void theBarOffersToFillTheWindowOnceAStartUntilChosen()
    {
        // The offscreen screen is 800 x 600: 640 x 400 needs the window.
        writeFile(file("wide.str"), plainStr(400));
        auto* bar = part<QFrame>(*form, "fillBar");
        QVERIFY(!bar->isVisible());

        // Named on the command line.
        restartWith(file("wide.str"));
        bar = part<QFrame>(*form, "fillBar");
        QTRY_VERIFY(bar->isVisible());
        // The viewport is still the box.
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        QVERIFY(bar->geometry().bottom() < 33);
        QTest::mouseClick(part<QPushButton>(*form, "keepTheBox"), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QVERIFY(!viewAction("viewFillsWindow")->isChecked());
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        // Chosen: not again, in this start or the next.
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        QTest::qWait(50);
        QVERIFY(!bar->isVisible());
        restartWith(file("wide.str"));
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 400));
        QTest::qWait(50);
        QVERIFY(!part<QFrame>(*form, "fillBar")->isVisible());

        // Dropped, as at a first start; once only, and Fill the window fills it.
        QVERIFY(QFile::remove(settingsFile()));
        restartWith(std::nullopt);
        bar = part<QFrame>(*form, "fillBar");
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(part<QPushButton>(*form, "fillTheWindow"), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QVERIFY(viewAction("viewFillsWindow")->isChecked());
        QVERIFY(ui->ScrollBox1->width() > 589);
        restartWith(std::nullopt);
        QVERIFY(viewAction("viewFillsWindow")->isChecked());
    }

    // Drags the picture with the left button by `by` screen pixels from a
    // point of the view.
    void dragPicture(QPoint from, QPoint by)
    {
        const QPoint pressedAt = ui->Image1->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(pressedAt), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(ui->Image1, &press);
        QCOMPARE(ui->Image1->cursor().shape(), Qt::ClosedHandCursor);
        // In steps, the view moving under the pointer as it goes.
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = pressedAt + by * step / 4;
            QMouseEvent move(QEvent::MouseMove, QPointF(ui->Image1->mapFromGlobal(at)), QPointF(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ui->Image1, &move);
        }
        const QPoint end = pressedAt + by;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(ui->Image1->mapFromGlobal(end)), QPointF(end),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ui->Image1, &release);
        QCOMPARE(ui->Image1->cursor().shape(), Qt::OpenHandCursor);
    }

    void draggingPansByTheDraggedDistance_data()
    {
        QTest::addColumn<int>("zoomSteps");  // Ctrl+Plus presses from 1:1
        QTest::addColumn<QPoint>("scrolled");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("up and left") << 0 << QPoint(0, 0) << QPoint(-40, -30) << QPoint(40, 30);
        QTest::newRow("down and right") << 0 << QPoint(40, 300) << QPoint(25, 100) << QPoint(15, 200);
        // 4:1: screen pixels, not the picture's.
        QTest::newRow("at 4:1") << 2 << QPoint(1000, 1000) << QPoint(-37, 55) << QPoint(1037, 945);
        QTest::newRow("past the corner") << 2 << QPoint(1000, 1000) << QPoint(3000, 3000) << QPoint(0, 0);
    }

    void draggingPansByTheDraggedDistance()
    {
        QFETCH(int, zoomSteps);
        QFETCH(QPoint, scrolled);
        QFETCH(QPoint, by);
        QFETCH(QPoint, expected);
        writeFile(file("tall.str"), plainStr(1000));
        QVERIFY(dropOn(*form, fileUrls({file("tall.str")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 1000));
        activate();
        QScrollBar* across = ui->ScrollBox1->horizontalScrollBar();
        QScrollBar* down = ui->ScrollBox1->verticalScrollBar();
        QTRY_VERIFY(across->isVisible() && down->isVisible());
        QCOMPARE(ui->Image1->cursor().shape(), Qt::OpenHandCursor);

        for (int i = 0; i < zoomSteps; ++i)
            press(Qt::Key_Plus, Qt::ControlModifier);
        across->setValue(scrolled.x());
        down->setValue(scrolled.y());
        dragPicture(ui->Image1->mapFrom(ui->ScrollBox1->viewport(), QPoint(200, 150)), by);
        QCOMPARE(QPoint(across->value(), down->value()), expected);
        QCOMPARE(ui->Image1->pos(), -expected);
    }

    void zoomAndFitDoNothingWithoutAPicture_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("zoom in") << int{Qt::Key_Plus} << int{Qt::ControlModifier};
        QTest::newRow("fit") << int{Qt::Key_F} << int{Qt::NoModifier};
        QTest::newRow("zoom out") << int{Qt::Key_Minus} << int{Qt::ControlModifier};
    }

    void zoomAndFitDoNothingWithoutAPicture()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        activate();
        press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(ui->Image1->zoom() == Zoom{});
        QCOMPARE(ui->Image1->size(), QSize(105, 105));
        QCOMPARE(zoomText(), QString());
    }

    void anEmptyPictureHasNoZoomAndTheZoomComesBackWithTheNext()
    {
        // An empty STR file shows nothing to zoom either, and the zoom set
        // before it comes back with the next picture.
        writeFile(file("a.str"), plainStr(50));
        writeFile(file("empty.str"), QByteArray());
        openStr(file("a.str"));
        activate();
        press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 2:1"));
        openStr(file("empty.str"));
        QCOMPARE(zoomText(), QString());
        activate();
        press(Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY((ui->Image1->zoom() == Zoom{2, 1}));
        openStr(file("a.str"));
        QCOMPARE(zoomText(), QStringLiteral("Zoom 2:1"));
    }

    void theReadoutFollowsTheViewUnderAStillPointer()
    {
        writeFile(file("wide.str"), strWithWord(400, 620, 300, 0x7C00));
        QVERIFY(dropOn(*form, fileUrls({file("wide.str")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(640, 400));
        activate();
        press(Qt::Key_W);
        QTRY_VERIFY(ui->ScrollBox1->width() > 640);
        pointAt(QPoint(620, 300));
        QTRY_VERIFY2(pixelText().startsWith(QStringLiteral("x 620, y 300 | R 255")), qPrintable(pixelText()));
        // Back to the box: the pointer is no longer over the view.
        press(Qt::Key_W);
        QCOMPARE(ui->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        QCOMPARE(pixelText(), QString());
    }

    void aFollowedFileTruncatedThenRewrittenNeverShowsAnEmptyPicture()
    {
        writeFile(file("live.str"), plainStr(400, 0x11));
        QVERIFY(dropOn(*form, fileUrls({file("live.str")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->picture().height(), 400);
        viewAction("followFile")->trigger();
        // Every shown picture, as often as the event loop turns.
        int fewestRows = 400;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] { fewestRows = std::min(fewestRows, ui->Image1->picture().height()); });
        watch.start(1);

        writeFile(file("live.str"), QByteArray());  // `: > live.str`
        QTRY_COMPARE_WITH_TIMEOUT(statusMessage(), QStringLiteral("Waiting for live.str to be written whole"), 5000);
        QCOMPARE(ui->Image1->picture().height(), 400);
        writeFile(file("live.str"), plainStr(300, 0x22));
        QTRY_COMPARE_WITH_TIMEOUT(ui->Image1->picture().height(), 300, 5000);
        QCOMPARE(statusMessage(), QString());
        // Shorter than a row, then whole.
        writeFile(file("live.str"), plainStr(0, 0, 700));
        QTRY_COMPARE_WITH_TIMEOUT(statusMessage(), QStringLiteral("Waiting for live.str to be written whole"), 5000);
        writeFile(file("live.str"), plainStr(200, 0x33));
        QTRY_COMPARE_WITH_TIMEOUT(ui->Image1->picture().height(), 200, 5000);
        watch.stop();
        QVERIFY(fewestRows >= 200);
    }

    void aPngOpensThroughOpenBitmap()
    {
        Picture picture = Picture::blank(PixelForm::bgr24(), 5, 3);
        picture.mutableRow(2)[3 * 4 + 2] = 180;  // (4, 2) red 180
        writePicture(FileKind::png, toPath(file("texture.png")), picture);
        runWithTypedName(ui->OpenBitmap2, file("texture.png"));
        QCOMPARE(ui->Image1->size(), QSize(5, 3));
        QCOMPARE(ui->Image1->picture().pixel(4, 2).r, 180);
        QCOMPARE(form->windowTitle(), "texture.png - " + titleWithoutFile());
        // Its own filter is still the described one, first.
        QCOMPARE(part<FileDialog>(*form, "OpenDialog2")->nameFilters().constFirst(),
                 QStringLiteral("Windows Bitmap (*.bmp)"));
    }

    void theWindowShowsTheProgramsOwnIcon()
    {
#ifdef Q_OS_WIN
        // Windows takes it from the program's resources, as Explorer does.
        const auto window = reinterpret_cast<HWND>(form->winId());
        const auto own = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICON));
        QVERIFY(own != nullptr);
        QVERIFY(form->windowIcon().isNull());
        return;
#endif
        const QIcon installed(QStringLiteral(STRVIEW_DATA "/strview.svg"));
        const QImage expected = installed.pixmap(48, 48).toImage();
        // Qt's SVG plugins are there to draw it.
        QVERIFY(!expected.isNull());
        QVERIFY(expected.pixelColor(24, 24).alpha() > 0);
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->windowIcon().pixmap(48, 48).toImage(), expected);
    }

    // --- Texture pages --------------------------------------------------------

    // Clicks the view at a point, as a person clicks the picture.
    void clickView(QPoint at)
    {
        QTest::mouseClick(ui->Image1, Qt::LeftButton, {}, at);
    }

    QLabel* pageText() const
    {
        return part<QLabel>(*form, "pageText");
    }

    // Which page commands are enabled: export, replace, copy, paste.
    QString pageCommandsEnabled() const
    {
        QString enabled;
        for (const char* name : {"exportPage", "replacePage", "copyPage", "pastePage"})
            enabled += viewAction(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return enabled;
    }

    // Opens the WAD by a drop, turns the grid on and selects a page by a click.
    void openWadAndSelect(const QString& name, const QByteArray& bytes, int rows, QPoint at)
    {
        writeFile(file(name), bytes);
        QVERIFY(dropOn(*form, fileUrls({file(name)})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, rows));
        if (!viewAction("pageGrid")->isChecked())
            viewAction("pageGrid")->trigger();
        activate();
        clickView(at);
    }

    void aClickWithTheGridOnSelectsThePageUnderIt()
    {
        QApplication::clipboard()->clear();
        writeFile(file("pages.wad"), wadOfRows(600, true));
        QVERIFY(dropOn(*form, fileUrls({file("pages.wad")})).dropAccepted);
        QTRY_COMPARE(ui->Image1->size(), QSize(256, 600));
        QCOMPARE(pageCommandsEnabled(), QStringLiteral("0000"));
        // The grid off: a click selects nothing.
        clickView(QPoint(10, 300));
        QVERIFY(!pageText()->isVisible());
        viewAction("pageGrid")->trigger();
        clickView(QPoint(10, 300));
        QCOMPARE(pageText()->text(), QStringLiteral("page 1 selected"));
        QVERIFY(pageText()->isVisible());
        QCOMPARE(pageCommandsEnabled(), QStringLiteral("1110"));  // nothing to paste

        // The outline: yellow, then black, just inside the page's edge, over
        // the grid's line; the picture beyond it as it was.
        const QColor kYellow(255, 255, 0), kGrey(128, 128, 128);
        const QImage shot = ui->Image1->grab().toImage();
        const struct {
            QPoint at;
            QColor colour;
        } pixels[] = {
            {{0, 300}, kYellow},   {{1, 300}, kBlack},   {{2, 300}, kGrey},    // left edge
            {{255, 300}, kYellow}, {{254, 300}, kBlack}, {{253, 300}, kGrey},  // right edge
            {{100, 256}, kYellow}, {{100, 257}, kBlack}, {{100, 258}, kGrey},  // top, over the grid
            {{100, 511}, kYellow}, {{100, 510}, kBlack}, {{100, 509}, kGrey},  // bottom
            {{100, 255}, kGrey},   {{100, 512}, kCyan},  {{0, 513}, kGrey},    // the pages beside
        };
        for (const auto& p : pixels)
            QVERIFY2(shot.pixelColor(p.at) == p.colour,
                     qPrintable(
                         QStringLiteral("at %1,%2: %3").arg(p.at.x()).arg(p.at.y()).arg(shot.pixelColor(p.at).name())));
        // Never in the picture.
        QCOMPARE(ui->Image1->picture().pixel(0, 300), (Bgr{128, 128, 128}));

        // At 4:1, the last page, which the block holds in part.
        activate();
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoomText(), QStringLiteral("Zoom 4:1"));
        clickView(QPoint(40, 4 * 590));
        QCOMPARE(pageText()->text(), QStringLiteral("page 2 selected (88 of 256 rows)"));
        QCOMPARE(ui->Image1->grab(QRect(0, 4 * 512, 4, 4)).toImage().pixelColor(0, 0), kYellow);

        // A drag pans and selects nothing.
        press(Qt::Key_0, Qt::ControlModifier);
        dragPicture(QPoint(10, 100), QPoint(0, 60));
        QCOMPARE(pageText()->text(), QStringLiteral("page 2 selected (88 of 256 rows)"));

        // A click beside the picture, on the viewport, clears it.
        QWidget* viewport = ui->ScrollBox1->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 5, 5));
        QVERIFY(!pageText()->isVisible());
        QCOMPARE(pageCommandsEnabled(), QStringLiteral("0000"));
        QCOMPARE(ui->Image1->grab(QRect(0, 300, 1, 1)).toImage().pixelColor(0, 0), kGrey);

        // So do the grid turned off and another picture.
        clickView(QPoint(10, 10));
        QVERIFY(pageText()->isVisible());
        viewAction("pageGrid")->trigger();
        QVERIFY(!pageText()->isVisible());
        viewAction("pageGrid")->trigger();
        clickView(QPoint(10, 10));
        QVERIFY(pageText()->isVisible());
        writeFile(file("a.str"), plainStr(300));
        QVERIFY(dropOn(*form, fileUrls({file("a.str")})).dropAccepted);
        QTRY_VERIFY(!pageText()->isVisible());
        QCOMPARE(pageCommandsEnabled(), QStringLiteral("0000"));
        // An STR picture has no pages to select.
        clickView(QPoint(10, 10));
        QVERIFY(!pageText()->isVisible());
    }

    void exportPageSavesTheSelectedPageAsBmpOrPng()
    {
        openWadAndSelect(QStringLiteral("level.wad"), wadOfRows(600), 600, QPoint(10, 300));
        QCOMPARE(pageText()->text(), QStringLiteral("page 1 selected"));
        for (const QString& name : {QStringLiteral("one.bmp"), QStringLiteral("one.png")}) {
            QStringList filters;
            QString offered;
            whenModal<QFileDialog>([&](QFileDialog* d) {
                QCOMPARE(d->objectName(), QStringLiteral("exportPageDialog"));
                QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
                filters = d->nameFilters();
                offered = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                typeFileName(d, file(name));
            });
            viewAction("exportPage")->trigger();
            QCOMPARE(filters, QStringList({"Windows Bitmap (*.bmp)", "PNG image (*.png)"}));
            QCOMPARE(offered, QStringLiteral("level-page-01.bmp"));
            QCOMPARE(statusMessage(), "Saved " + name + ": page 1 of level.wad, 256 x 256 pixels");
            const Picture saved =
                readPicture(name.endsWith(QStringLiteral(".png")) ? FileKind::png : FileKind::bmp, toPath(file(name)))
                    .picture;
            QCOMPARE(saved.width(), 256);
            QCOMPARE(saved.height(), 256);
            for (int y = 0; y < 256; ++y)
                for (const int x : {0, 1, 2, 128, 254, 255})
                    QCOMPARE(saved.pixel(x, y), ui->Image1->picture().pixel(x, 256 + y));
        }
        // The last page, of 88 rows.
        clickView(QPoint(10, 590));
        whenModal<QFileDialog>([&](QFileDialog* d) { typeFileName(d, file("last.png")); });
        viewAction("exportPage")->trigger();
        QCOMPARE(readPicture(FileKind::png, toPath(file("last.png"))).picture.height(), 88);
    }

    void replacePageWritesOverThatPageOnDiskAndInTheView()
    {
        openWadAndSelect(QStringLiteral("level.wad"), wadOfRows(768), 768, QPoint(10, 600));
        QCOMPARE(pageText()->text(), QStringLiteral("page 2 selected"));
        const QByteArray before = fileBytes(file("level.wad"));
        const Picture page = pagePicture(256);
        writePicture(FileKind::bmp, toPath(file("new.bmp")), page);
        QString dialogName;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            dialogName = d->objectName();
            typeFileName(d, file("new.bmp"));
        });
        viewAction("replacePage")->trigger();
        QCOMPARE(dialogName, QStringLiteral("replacePageDialog"));
        QCOMPARE(statusMessage(), QStringLiteral("Page 2 of level.wad replaced by new.bmp"));

        // Over the whole file: exactly bytes 256 x 256 x 3 x 2 .. of the block
        // changed, to the picture's red, green, blue.
        const QByteArray after = fileBytes(file("level.wad"));
        QCOMPARE(after.size(), before.size());
        const qsizetype first = kBlockAt + 2 * kPageBytes;
        QCOMPARE(after.left(first), before.left(first));
        QCOMPARE(after.mid(first + kPageBytes), before.mid(first + kPageBytes));
        for (qsizetype i = 0; i < kPageBytes; ++i) {
            const int x = static_cast<int>(i % 768 / 3), y = static_cast<int>(i / 768);
            const Bgr c = page.pixel(x, y);
            const std::uint8_t rgb[] = {c.r, c.g, c.b};
            if (static_cast<std::uint8_t>(after[first + i]) != rgb[i % 3])
                QFAIL(qPrintable(QStringLiteral("page byte %1").arg(i)));
        }
        // The view shows it, the selection stays.
        QCOMPARE(ui->Image1->picture().pixel(200, 512 + 7), page.pixel(200, 7));
        QCOMPARE(ui->Image1->grab(QRect(100, 600, 1, 1)).toImage().pixelColor(0, 0), QColor(100, 600 - 512, 155));
        QCOMPARE(pageText()->text(), QStringLiteral("page 2 selected"));
        // Opened again, the file shows the same.
        press(Qt::Key_F5);
        QCOMPARE(ui->Image1->picture().pixel(200, 512 + 7), page.pixel(200, 7));
    }

    // Another program writes into the shown WAD file: the window asks before
    // it writes over that, in words that say what would be lost; a page
    // write that goes ahead writes its page only and then shows the file as
    // it now is.
    void aWadChangedOnDiskSinceItWasOpenedAsksBeforeItIsWritten()
    {
        openWadAndSelect(QStringLiteral("level.wad"), wadOfRows(768), 768, QPoint(10, 600));
        QCOMPARE(pageText()->text(), QStringLiteral("page 2 selected"));
        // In place, as some programs write: the same file and size, a later time.
        const auto anotherProgramWrites = [&](qsizetype at, char value) {
            QByteArray bytes = fileBytes(file("level.wad"));
            bytes.replace(at, 768, QByteArray(768, value));
            QFile out(file("level.wad"));
            QVERIFY(out.open(QIODevice::ReadWrite));
            QCOMPARE(out.write(bytes), bytes.size());
            out.close();
            const std::filesystem::path path = toPath(file("level.wad"));
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
        };
        const Picture page = pagePicture(256);
        writePicture(FileKind::bmp, toPath(file("new.bmp")), page);
        const auto replacePage2 = [&](QMessageBox::StandardButton answer, SeenBox& seen) {
            whenModal<QFileDialog>([&](QFileDialog* d) {
                answerQuestion(seen, answer);
                typeFileName(d, file("new.bmp"));
            });
            viewAction("replacePage")->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        };

        // Page 0 changed: No writes nothing.
        anotherProgramWrites(kBlockAt, '\x11');
        const QByteArray changed = fileBytes(file("level.wad"));
        SeenBox no;
        replacePage2(QMessageBox::No, no);
        QCOMPARE(no.text, QStringLiteral("level.wad has changed on disk since it was opened, in other pages than page "
                                         "2. Writing page 2 changes that page only and keeps what the file holds now "
                                         "in the others, which the window then shows.\n\nWrite page 2?"));
        QCOMPARE(no.icon, QMessageBox::Warning);
        QCOMPARE(fileBytes(file("level.wad")), changed);

        // Yes: page 2 written over the file as it is now, which the view shows.
        SeenBox yes;
        replacePage2(QMessageBox::Yes, yes);
        QCOMPARE(statusMessage(), QStringLiteral("Page 2 of level.wad replaced by new.bmp"));
        const QByteArray written = fileBytes(file("level.wad"));
        const qsizetype page2 = kBlockAt + 2 * kPageBytes;
        QCOMPARE(written.left(page2), changed.left(page2));
        QCOMPARE(written.mid(page2 + kPageBytes), changed.mid(page2 + kPageBytes));
        QCOMPARE(written[page2], static_cast<char>(page.pixel(0, 0).r));
        QCOMPARE(ui->Image1->picture().pixel(0, 0), (Bgr{0x11, 0x11, 0x11}));
        QCOMPARE(ui->Image1->picture().pixel(200, 512 + 7), page.pixel(200, 7));

        // The window's own write is no change: Save in WAD asks only the dialog's question.
        QVERIFY(saveOverExisting(ui->SaveinWAD1, file("level.wad"), QMessageBox::Yes));
        QCOMPARE(fileBytes(file("level.wad")), written);

        // Page 2 itself changed: the words say that change is lost.
        anotherProgramWrites(page2, '\x22');
        const QByteArray changedAgain = fileBytes(file("level.wad"));
        SeenBox lost;
        replacePage2(QMessageBox::No, lost);
        QCOMPARE(lost.text, QStringLiteral("level.wad has changed on disk since it was opened, page 2 too. Writing "
                                           "page 2 replaces what another program wrote into that page; the other "
                                           "pages keep what the file holds now.\n\nWrite page 2 anyway?"));
        QCOMPARE(fileBytes(file("level.wad")), changedAgain);

        // Save in WAD over it: asked after the dialog's own question; No keeps the file.
        SeenBox save;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            whenModal<QMessageBox>([&](QMessageBox* confirm) {
                answerQuestion(save, QMessageBox::No);
                QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton);
            });
            typeFileName(d, file("level.wad"));
        });
        clickMenuItem(ui->SaveinWAD1);
        QTRY_VERIFY_WITH_TIMEOUT(save.seen, 30000);
        QCOMPARE(save.text, QStringLiteral("level.wad has changed on disk since it was opened: another program has "
                                           "written into it. Save in WAD writes the shown picture over the whole "
                                           "block, and what the other program wrote into the block is lost.\n\nSave "
                                           "in WAD anyway?"));
        QCOMPARE(fileBytes(file("level.wad")), changedAgain);
    }

    // Files of under a kilobyte that make pictures far wider or taller than
    // the view keep the window within 64 MiB of what it took at the start,
    // however the view shows them: opened, W, F, zoomed, F5, grid.
    void tinyFilesKeepTheWindowWithinItsMemory()
    {
        const auto png = [](std::uint32_t width, std::uint32_t height) {
            // 1-bit grey, every row filter 0 and zeros: a few hundred bytes
            // of zlib for millions of pixels (made here: Qt's writer stops
            // at a million pixels a side).
            const auto crc = [](const QByteArray& bytes) {
                std::uint32_t c = 0xFFFFFFFF;
                for (const char byte : bytes) {
                    c ^= static_cast<std::uint8_t>(byte);
                    for (int k = 0; k < 8; ++k)
                        c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
                }
                return ~c;
            };
            const auto be32 = [](std::uint32_t v) {
                const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
                return QByteArray(b, 4);
            };
            const auto chunk = [&](const char* type, const QByteArray& data) {
                const QByteArray typed = QByteArray(type) + data;
                return be32(static_cast<std::uint32_t>(data.size())) + typed + be32(crc(typed));
            };
            const QByteArray raw(static_cast<qsizetype>(height) * (1 + (width + 7) / 8), '\0');
            const QByteArray zlib = qCompress(raw, 9).mid(4);  // without Qt's length in front
            QByteArray header = be32(width) + be32(height);
            header += QByteArray("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, the usual methods
            return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
        };
        fixture::Bytes bitfields = fixture::Bmp{
            .width = 2048,
            .height = 2048,
            .bitsPerPixel = 16,
            .compression = 3,
            .masks = {0xF800, 0x07E0, 0x001F},
            .pixels = {0x12, 0x34, 0x56,
                       0x78}}.build();
        const struct {
            const char* name;
            QByteArray bytes;
        } cases[] = {
            {"wide.png", png(4194304, 1)},
            {"tall.png", png(1, 450000)},
            {"bitfields.bmp", asByteArray(bitfields)},
        };
        for (const auto& c : cases) {
            QVERIFY2(c.bytes.size() < 1024, c.name);
            writeFile(file(c.name), c.bytes);
            restartWith(std::nullopt);
            activate();
            MemoryPeak::reset();
            QVERIFY(dropOn(*form, fileUrls({file(c.name)})).dropAccepted);
            QTRY_VERIFY(!ui->Image1->picture().isEmpty());
            std::vector<std::pair<QString, std::int64_t>> peaks{{"open", MemoryPeak::sinceReset()}};
            const auto step = [&](const QString& what, int key, Qt::KeyboardModifiers modifiers = {}) {
                press(key, modifiers);
                ui->Image1->repaint();
                QTest::qWait(50);
                peaks.emplace_back(what, MemoryPeak::sinceReset());
            };
            step("W", Qt::Key_W);
            step("F", Qt::Key_F);
            step("zoom in", Qt::Key_Plus, Qt::ControlModifier);
            step("zoom out", Qt::Key_Minus, Qt::ControlModifier);
            step("F5", Qt::Key_F5);
            step("grid", Qt::Key_G);
            step("W again", Qt::Key_W);
            step("actual size", Qt::Key_0, Qt::ControlModifier);
            QString told;
            for (const auto& [what, bytes] : peaks)
                told += QStringLiteral("%1 %2 MiB; ").arg(what).arg(double(bytes) / (1 << 20), 0, 'f', 1);
            qInfo("%s: %s", c.name, qPrintable(told));
            // Beyond the picture itself, the view takes a screen's worth at
            // most (its paint buffer, the window's backing store), whatever
            // the zoom; F5 reads the file anew while the old picture shows.
            constexpr std::int64_t kScreen = std::int64_t{8} << 20;
            const std::int64_t opened = peaks.front().second;
            bool reloaded = false;
            for (const auto& [what, bytes] : peaks) {
                const QString where = QStringLiteral("%1, %2: %3").arg(c.name, what, told);
                reloaded = reloaded || what == QStringLiteral("F5");
                QVERIFY2(bytes < (std::int64_t{64} << 20), qPrintable(where));
                QVERIFY2(bytes < opened + kScreen + (reloaded ? opened : 0), qPrintable(where));
            }
        }
    }

    void aPictureOfAnotherSizeIsRefusedAndNothingChanges()
    {
        openWadAndSelect(QStringLiteral("level.wad"), wadOfRows(600), 600, QPoint(10, 10));
        const QByteArray before = fileBytes(file("level.wad"));
        const Picture shown = ui->Image1->picture();
        writePicture(FileKind::bmp, toPath(file("narrow.bmp")), pagePicture(256, 255));
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file("narrow.bmp"));
            readErrorBox(seen);
        });
        viewAction("replacePage")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(
            seen.text,
            QStringLiteral("narrow.bmp: The picture is 255 x 256 pixels, but page 0 of level.wad holds 256 x 256."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(fileBytes(file("level.wad")), before);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(shown));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void copyThenPasteTakesAPageThroughTheClipboard()
    {
        QApplication::clipboard()->clear();
        openWadAndSelect(QStringLiteral("level.wad"), wadOfRows(512), 512, QPoint(10, 10));
        QCOMPARE(pageCommandsEnabled(), QStringLiteral("1110"));
        viewAction("copyPage")->trigger();
        QCOMPARE(statusMessage(), QStringLiteral("Page 0 copied to the clipboard"));
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        QVERIFY(offered);
#ifdef Q_OS_WIN
        // A bitmap, as Windows' programs paste it.
        QVERIFY(offered->hasImage());
        const QImage copied = qvariant_cast<QImage>(offered->imageData());
#else
        // One PNG file, and nothing else to make or hand over as the program ends.
        QCOMPARE(offered->formats(), QStringList{QStringLiteral("image/png")});
        const QImage copied = QImage::fromData(offered->data(QStringLiteral("image/png")), "PNG");
#endif
        QCOMPARE(copied.size(), QSize(256, 256));
        for (const QPoint at : {QPoint(0, 0), QPoint(255, 0), QPoint(17, 200), QPoint(255, 255)}) {
            const Bgr c = ui->Image1->picture().pixel(at.x(), at.y());
            QCOMPARE(copied.pixelColor(at), QColor(c.r, c.g, c.b));
        }
        QTRY_COMPARE(pageCommandsEnabled(), QStringLiteral("1111"));

        // Pasted over page 1: the file's page 1 holds page 0's bytes.
        clickView(QPoint(10, 300));
        const QByteArray before = fileBytes(file("level.wad"));
        viewAction("pastePage")->trigger();
        QCOMPARE(statusMessage(), QStringLiteral("Page 1 of level.wad replaced by the clipboard's image"));
        const QByteArray after = fileBytes(file("level.wad"));
        QCOMPARE(after.mid(kBlockAt + kPageBytes, kPageBytes), before.mid(kBlockAt, kPageBytes));
        QCOMPARE(after.left(kBlockAt + kPageBytes), before.left(kBlockAt + kPageBytes));
        QCOMPARE(after.mid(kBlockAt + 2 * kPageBytes), before.mid(kBlockAt + 2 * kPageBytes));
        QCOMPARE(ui->Image1->picture().pixel(99, 256 + 99), ui->Image1->picture().pixel(99, 99));

        // An image of another size is refused: the file and the view as they were.
        QImage small(100, 50, QImage::Format_RGB32);
        small.fill(Qt::red);
        QApplication::clipboard()->setImage(small);
        const Picture shown = ui->Image1->picture();
        SeenBox seen;
        readErrorBox(seen);
        viewAction("pastePage")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QCOMPARE(seen.text, QStringLiteral("The picture is 100 x 50 pixels, but page 1 of level.wad holds 256 x 256."));
        QCOMPARE(fileBytes(file("level.wad")), after);
        QVERIFY(ui->Image1->picture().sharesPixelsWith(shown));

        // Nothing on the clipboard: Paste Page is disabled.
        QApplication::clipboard()->clear();
        QTRY_COMPARE(pageCommandsEnabled(), QStringLiteral("1110"));
    }

    // Names in any script, and paths past the 260 characters that were once
    // Windows' limit, through the dialogs both ways.
    void nonLatinNamesAndLongPathsOpenAndSave()
    {
        QString deep = dir->path();
        while (deep.size() < 300)
            deep += QStringLiteral("/folder with a long name, deeper");
        QVERIFY(QDir().mkpath(deep));
        const QString cases[] = {
            file(QStringLiteral("Lara's \u65E5\u672C\u8A9E \u00DC\u00DF \u2713.str")),
            deep + QStringLiteral("/\u041A\u0430\u0440\u0442\u0430.str"),
        };
        for (const QString& name : cases) {
            writeFile(name, plainStr(3, 0x21));
            openStr(name);
            QTRY_COMPARE(pictureText(), QStringLiteral("640 x 3 pixels, 15-bit, ") + QFileInfo(name).fileName());
            const QString copy = QFileInfo(name).absolutePath() + QStringLiteral("/\u00C7opy \u03A9");
            runWithTypedName(ui->SaveasStr1, copy);
            QCOMPARE(fileBytes(copy + QStringLiteral(".str")), plainStr(3, 0x21));
        }
    }

    // The system's refusals read as they always have, on every system: a
    // read-only file to save over, a folder that isn't there; the file and
    // the picture stay as they were.
    void savesTheSystemRefusesSayWhyAndChangeNothing()
    {
        writeFile(file("shown.str"), plainStr(2, 0x33));
        openStr(file("shown.str"));
        const Picture before = ui->Image1->picture();
        const QByteArray old = plainStr(1, 0x44);
        writeFile(file("locked.str"), old);
        QVERIFY(QFile::setPermissions(file("locked.str"), QFile::ReadOwner | QFile::ReadUser));
        // (Linux lets root write a read-only file: nothing to refuse then.)
        if (QFile probe(file("locked.str")); !probe.open(QIODevice::Append)) {
            SeenBox seen;
            QVERIFY(saveOverExisting(ui->SaveasStr1, file("locked.str"), QMessageBox::Yes, &seen));
            QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
            QVERIFY2(seen.text.contains(QStringLiteral("File access denied")), qPrintable(seen.text));
        }
        QVERIFY(QFile::setPermissions(file("locked.str"), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileBytes(file("locked.str")), old);

        SeenBox missing;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file("nofolder/new.str"));
            readErrorBox(missing);
        });
        clickMenuItem(ui->SaveasStr1);
        QTRY_VERIFY_WITH_TIMEOUT(missing.seen, 30000);
        QVERIFY2(missing.text.contains(QStringLiteral("Invalid filename")), qPrintable(missing.text));
        QVERIFY(ui->Image1->picture().sharesPixelsWith(before));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"locked.str", "shown.str"}));
    }

#ifdef Q_OS_WIN
    // Another program holds the file and shares it with no one (an editor, a
    // virus scanner): the save fails once it has waited a while, having
    // written a new file beside it that then goes, and the file is as it was.
    // Let go of soon, the save waits for it and replaces it.
    void aSaveOverAFileAnotherProgramHoldsWaitsOrLeavesItAsItWas()
    {
        writeFile(file("new.str"), plainStr(2, 0x55));
        openStr(file("new.str"));
        const QByteArray old = plainStr(1, 0x11);
        writeFile(file("held.str"), old);
        const QString holdOpen = QCoreApplication::applicationDirPath() + QStringLiteral("/hold_open.exe");
        const auto hold = [&](QProcess& holder, const QStringList& more) {
            holder.start(holdOpen, QStringList{QDir::toNativeSeparators(file("held.str"))} + more);
            QVERIFY(holder.waitForReadyRead(30000));
            QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        };

        QProcess holder;
        hold(holder, {});
        SeenBox seen;
        QVERIFY(saveOverExisting(ui->SaveasStr1, file("held.str"), QMessageBox::Yes, &seen));
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QVERIFY2(seen.text.contains(QStringLiteral("in use by another program")), qPrintable(seen.text));
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(fileBytes(file("held.str")), old);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"held.str", "new.str"}));

        QProcess letsGo;
        hold(letsGo, {QStringLiteral("700")});
        QVERIFY(saveOverExisting(ui->SaveasStr1, file("held.str"), QMessageBox::Yes));
        QVERIFY(letsGo.waitForFinished(30000));
        QCOMPARE(fileBytes(file("held.str")), plainStr(2, 0x55));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"held.str", "new.str"}));
    }
#endif

    void exitClosesTheWindow()
    {
        clickMenuItem(ui->Exit1);
        QTRY_VERIFY(!form->isVisible());
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
