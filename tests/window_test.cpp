// The window driven as a person would: menu items clicked in the real menu,
// real dialogs answered by typing a name, the error box read and dismissed.

#include "formats/str_file.h"
#include "ui/app_title.h"
#include "ui/str_unit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace strview;

namespace {

// Answers the next modal widget of type T as soon as it shows.
template <typename T>
void whenModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            answer(widget);
        } else if (++*waited > 3000) {  // 30 s: the sanitizers and a busy machine are slow
            timer->stop();
            timer->deleteLater();
            delete waited;
            qWarning("no modal widget showed up");
        }
    });
    timer->start(10);
}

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

void writeBytes(const QString& path, std::size_t n, unsigned char fill = 0)
{
    std::ofstream out(toPath(path), std::ios::binary);
    const std::string bytes(n, static_cast<char>(fill));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString& name) const { return dir->filePath(name); }

    // Opens the File menu in the menu bar and clicks the item.
    void clickMenuItem(QAction* item)
    {
        QSignalSpy triggered(item, &QAction::triggered);
        QMenuBar* bar = form->menuBar();
        // A click that lands while the menu is still opening is lost, as it
        // would be for a person; then the person clicks again.
        for (int attempt = 0; attempt < 3 && triggered.isEmpty(); ++attempt) {
            if (!form->File1->isVisible())
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->File1->menuAction()).center());
            QTRY_VERIFY(form->File1->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(form->File1));
            QTest::mouseClick(form->File1, Qt::LeftButton, {}, form->File1->actionGeometry(item).center());
        }
        QCOMPARE(triggered.count(), 1);
    }

    // Runs a command whose dialog is answered with a typed name.
    void runWithTypedName(QAction* item, const QString& name)
    {
        whenModal<QFileDialog>([name](QFileDialog* d) { typeFileName(d, name); });
        clickMenuItem(item);
    }

    void openStr(const QString& path) { runWithTypedName(form->OpenStr1, path); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TForm1>();
        form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        dir.reset();
    }

    void startsMaximizedWithTheFileMenuAndTheViewport()
    {
        QVERIFY(form->isMaximized());
        QCOMPARE(form->normalGeometry(), QRect(192, 107, 435, 300));
        QCOMPARE(form->ScrollBox1->geometry(), QRect(12, 33, 589, 369));
        QCOMPARE(form->Image1->size(), QSize(105, 105));
        QCOMPARE(form->windowTitle(), applicationTitle(QCoreApplication::applicationFilePath()));

        QStringList items;
        for (QAction* a : form->File1->actions())
            items << a->objectName() + QLatin1Char('=') + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"OpenStr1=&Open Str", "SaveasBitmap1=&Save as Bitmap", "OpenBitmap1=-",
                                     "OpenBitmap2=Open Bitmap", "SaveasStr1=Save as Str", "N1=-",
                                     "OpenWAD1=Open WAD", "SaveinWAD1=Save in WAD", "N2=-", "Exit1=&Exit"}));
        QCOMPARE(form->File1->title(), QStringLiteral("&File"));
        for (QAction* a : form->File1->actions()) {
            QVERIFY(a->isEnabled());
            QVERIFY(!a->isCheckable());
            QVERIFY(a->shortcut().isEmpty());
        }
    }

    void dialogsHaveTheirFiltersAndExtensions()
    {
        const struct {
            FileDialog* dialog;
            QString filter;
            QString suffix;
            QFileDialog::AcceptMode mode;
        } cases[] = {
            {form->OpenDialog1, "Tomb Raider STR file (*.str)", "str", QFileDialog::AcceptOpen},
            {form->SaveDialog1, "Windows Bitmaps (*.bmp)", "bmp", QFileDialog::AcceptSave},
            {form->OpenDialog2, "Windows Bitmap (*.bmp)", "bmp", QFileDialog::AcceptOpen},
            {form->SaveDialog2, "Tomb Raider Str file (*.str)", "str", QFileDialog::AcceptSave},
            {form->OpenDialog3, "Tomb Raider WAD (*.wad)", "wad", QFileDialog::AcceptOpen},
            {form->SaveDialog3, "Tomb Raider Wad (*.wad)", "wad", QFileDialog::AcceptSave},
        };
        for (const auto& c : cases) {
            QCOMPARE(c.dialog->nameFilters(), QStringList(c.filter));
            QCOMPARE(c.dialog->defaultSuffix(), c.suffix);
            QCOMPARE(c.dialog->acceptMode(), c.mode);
            QVERIFY(!c.dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QVERIFY(c.dialog->isSizeGripEnabled());
        }
    }

    void openStrShowsThePictureAndScrollBarsFollowItsSize()
    {
        writeBytes(file("big.str"), 640 * 480 * 2, 0x1F);
        writeBytes(file("small.bin"), 256 * 100 * 2);
        openStr(file("big.str"));
        QCOMPARE(form->Image1->picture().height(), 480);
        QCOMPARE(form->Image1->size(), QSize(640, 480));
        QTRY_VERIFY(form->ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(form->ScrollBox1->verticalScrollBar()->isVisible());
        QCOMPARE(form->ScrollBox1->verticalScrollBar()->singleStep(), 8);
        QCOMPARE(form->ScrollBox1->verticalScrollBar()->pageStep(), form->ScrollBox1->viewport()->height());
        QVERIFY(!form->ScrollBox1->verticalScrollBar()->hasTracking());
        QCOMPARE(form->windowTitle(), "big.str - " + applicationTitle(QCoreApplication::applicationFilePath()));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // A 256 x 100 picture: the view shrinks and the scroll bars go.
        TBitmap small = TBitmap::blank(PixelForm::bgr24(), 256, 100);
        form->Image1->show(small);
        QCOMPARE(form->Image1->size(), QSize(256, 100));
        QTRY_VERIFY(!form->ScrollBox1->horizontalScrollBar()->isVisible());
        QVERIFY(!form->ScrollBox1->verticalScrollBar()->isVisible());
    }

    void paintsThePictureOneToOneFromTheTopLeft()
    {
        // Column 0 red, the rest blue, in the 15-bit form.
        std::vector<std::uint8_t> bytes(640 * 2 * 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::uint16_t w = x == 0 ? 0x7C00 : 0x001F;
                bytes[(y * 640 + x) * 2] = static_cast<std::uint8_t>(w);
                bytes[(y * 640 + x) * 2 + 1] = static_cast<std::uint8_t>(w >> 8);
            }
        std::ofstream(toPath(file("lines.str")), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        openStr(file("lines.str"));
        const QImage shot = form->Image1->grab().toImage();
        QCOMPARE(shot.size(), QSize(640, 3));
        QCOMPARE(shot.pixelColor(0, 2), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(639, 0), QColor(0, 0, 255));
    }

    void emptyStrKeepsTheViewSize()
    {
        writeBytes(file("a.str"), 1280 * 50);
        writeBytes(file("tiny.str"), 1000);
        openStr(file("a.str"));
        QCOMPARE(form->Image1->size(), QSize(640, 50));
        openStr(file("tiny.str"));
        QCOMPARE(form->Image1->picture().width(), 640);
        QCOMPARE(form->Image1->picture().height(), 0);
        QCOMPARE(form->Image1->size(), QSize(640, 50));
    }

    void failuresShowTheErrorBoxAndChangeNothing()
    {
        writeBytes(file("good.str"), 1280 * 2);
        openStr(file("good.str"));
        const TBitmap before = form->Image1->picture();
        QDir(dir->path()).mkdir(QStringLiteral("folder.str"));

        const struct {
            QString typed;
            QString message;
        } cases[] = {
            {file("missing.str"), "File not found."},
            {file("nofolder/a.str"), "Invalid filename."},
        };
        for (const auto& c : cases) {
            SeenBox seen;
            whenModal<QFileDialog>([&](QFileDialog* d) {
                typeFileName(d, c.typed);
                readErrorBox(seen);
            });
            clickMenuItem(form->OpenStr1);
            QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
            QCOMPARE(seen.text, c.message);
            QCOMPARE(seen.title, QStringLiteral("strview_window_tests"));
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY(seen.pointerWasNormal);
            QVERIFY(form->Image1->picture().sharesPixelsWith(before));
            QVERIFY(QApplication::overrideCursor() == nullptr);
        }
    }

    void cancellingChangesNothing()
    {
        writeBytes(file("good.str"), 1280 * 2);
        openStr(file("good.str"));
        const TBitmap before = form->Image1->picture();
        const QStringList filesBefore = QDir(dir->path()).entryList(QDir::Files);
        for (QAction* item : {form->OpenStr1, form->SaveasStr1, form->OpenBitmap2, form->SaveasBitmap1,
                              form->OpenWAD1, form->SaveinWAD1}) {
            whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
            clickMenuItem(item);
            QVERIFY(form->Image1->picture().sharesPixelsWith(before));
            QVERIFY(QApplication::overrideCursor() == nullptr);
        }
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), filesBefore);
    }

    void saveAsStrAppendsTheExtensionAndAsksBeforeReplacing()
    {
        writeBytes(file("in.str"), 1280 * 4, 0x42);
        openStr(file("in.str"));

        runWithTypedName(form->SaveasStr1, file("copy"));
        QVERIFY(QFileInfo::exists(file("copy.str")));
        QCOMPARE(QFileInfo(file("copy.str")).size(), 1280 * 4);

        // Choosing the existing file asks first; answering No goes back to the dialog.
        writeBytes(file("copy.str"), 7);
        bool asked = false;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            whenModal<QMessageBox>([&, d](QMessageBox* confirm) {
                asked = true;
                confirm->button(QMessageBox::No) ? QTest::mouseClick(confirm->button(QMessageBox::No), Qt::LeftButton)
                                                 : confirm->reject();
                QTimer::singleShot(50, d, [d] { d->reject(); });
            });
            typeFileName(d, file("copy.str"));
        });
        clickMenuItem(form->SaveasStr1);
        QVERIFY(asked);
        QCOMPARE(QFileInfo(file("copy.str")).size(), 7);
    }

    void eachDialogOffersItsLastChoiceAgain()
    {
        QDir(dir->path()).mkdir(QStringLiteral("sub"));
        writeBytes(file("sub/one.str"), 1280);
        openStr(file("sub/one.str"));
        QString offered;
        QString folder;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            offered = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folder = d->directory().absolutePath();
            d->reject();
        });
        clickMenuItem(form->OpenStr1);
        QCOMPARE(offered, QStringLiteral("one.str"));
        QCOMPARE(folder, QDir(file("sub")).absolutePath());
        QVERIFY(form->SaveDialog2->selectedFiles().isEmpty() ||
                !form->SaveDialog2->selectedFiles().constFirst().endsWith(QStringLiteral("one.str")));
    }

    void titleAndFullStopRules()
    {
        const std::pair<QString, QString> titles[] = {
            {"/usr/bin/strview", "strview"},
            {"/opt/StrView.Beta.2", "Strview"},
            {"/opt/STRVIEW", "Strview"},
            {"/opt/.hidden", ""},
        };
        for (const auto& [path, title] : titles)
            QCOMPARE(applicationTitle(path), title);

        const std::pair<QString, QString> messages[] = {
            {"File not found", "File not found."},
            {"I/O error 131", "I/O error 131."},
            {"Done.", "Done."},
            {"Cannot open file (x)", "Cannot open file (x)"},
            {"Stop!", "Stop!"},
            {"", ""},
        };
        for (const auto& [message, shown] : messages)
            QCOMPARE(withFullStop(message), shown);
    }

    void bitmapsGoOutAndComeBackThroughTheMenu()
    {
        // Nothing shown yet: nothing to save, and no file is made.
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            typeFileName(d, file("nothing"));
            readErrorBox(seen);
        });
        clickMenuItem(form->SaveasBitmap1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QVERIFY(!QFileInfo::exists(file("nothing.bmp")));

        writeBytes(file("in.str"), 1280 * 240, 0x21);
        openStr(file("in.str"));
        runWithTypedName(form->SaveasBitmap1, file("out"));
        QCOMPARE(QFileInfo(file("out.bmp")).size(), 460854);

        runWithTypedName(form->OpenBitmap2, file("out.bmp"));
        QCOMPARE(form->Image1->picture().width(), 640);
        QCOMPARE(form->Image1->picture().height(), 240);
        QVERIFY(form->Image1->picture().form().is24Bit());
        runWithTypedName(form->SaveasStr1, file("back.str"));
        QFile in(file("in.str")), back(file("back.str"));
        QVERIFY(in.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), in.readAll());
    }

    void openWadAndSaveInWadThroughTheMenu()
    {
        // First word, N = 1, one entry, S = 2 rows, the block, and a tail.
        QByteArray wad;
        const auto put32 = [&wad](quint32 v) {
            for (int i = 0; i < 4; ++i)
                wad.append(static_cast<char>(v >> (8 * i)));
        };
        put32(0xDEADBEEF);
        put32(1);
        put32(7);
        put32(9);
        put32(768 * 2);
        for (int i = 0; i < 768 * 2; ++i)
            wad.append(static_cast<char>(i * 13));
        wad.append("tail");
        QFile out(file("level.wad"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(wad);
        out.close();

        runWithTypedName(form->OpenWAD1, file("level.wad"));
        QCOMPARE(form->Image1->picture().width(), 256);
        QCOMPARE(form->Image1->picture().height(), 2);
        QCOMPARE(form->Image1->size(), QSize(256, 2));

        // Saving back over the same file asks first, then leaves it byte-identical.
        bool confirmed = false;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            whenModal<QMessageBox>([&](QMessageBox* confirm) {
                confirmed = true;
                QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton);
            });
            typeFileName(d, file("level.wad"));
        });
        clickMenuItem(form->SaveinWAD1);
        QVERIFY(confirmed);
        QFile back(file("level.wad"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), wad);
        back.close();

        // A picture that doesn't fit the block is refused and the file kept.
        form->Image1->show(TBitmap::blank(PixelForm::bgr24(), 320, 2));
        SeenBox seen;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            whenModal<QMessageBox>([&](QMessageBox* confirm) {
                readErrorBox(seen);
                QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton);
            });
            typeFileName(d, file("level.wad"));
        });
        clickMenuItem(form->SaveinWAD1);
        QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 30000);
        QVERIFY2(seen.text.contains(QStringLiteral("320 x 2")), qPrintable(seen.text));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), wad);
    }

    void exitClosesTheWindow()
    {
        clickMenuItem(form->Exit1);
        QTRY_VERIFY(!form->isVisible());
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
