// SPDX-License-Identifier: MIT
// The window as the texture editor's companion, driven as a person would:
// a page pasted and undone with the keys, a save over a WAD undone, a file
// changed by another program refused, a page edited in an image editor (a
// scripted one of the test's own, which saves in two pieces), and a folder
// gone through with Next and Previous.

#include "formats/registry.h"
#include "picture_files.h"
#include "window_test_support.h"
#include "ui/command_frame.h"
#include "ui/main_window.h"
#include "ui/picture_view.h"
#include "ui/view_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace strview;
using namespace strview::window_test;

namespace {

// Reads the error box's text, then dismisses it.
void readErrorBox(QString& text, bool& seen)
{
    // Must be called before the step that opens the box: the box holds up its caller, so nothing
    // after that step runs until it is dismissed. Both variables are captured by reference and
    // have to outlive the box.
    whenModal<QMessageBox>([&text, &seen](QMessageBox* box) {
        text = box->text();
        seen = true;
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
}

// An error box that should not show: its text is kept and it is dismissed,
// so that the test fails by it rather than waiting on it, for as long as the
// watch lives.
class ErrorBoxWatch {
public:
    // The text lives in a shared string, so the timer's handler holds its own share of it instead
    // of a pointer back to the watch.
    ErrorBoxWatch()
        : seen_(std::make_shared<QString>())
    {
        // No receiver is named, so the connection lasts exactly as long as timer_, its sender, and
        // the watching ends with the watch.
        QObject::connect(&timer_, &QTimer::timeout, [seen = seen_] {
            // With no modal widget, or one of another kind, the cast gives null and this tick does
            // nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *seen = box->text();
                // Ends the box's own event loop, so the code that opened it returns and the test
                // can go on to fail with the text.
                box->done(0);
            }
        });
        // The box's event loop runs timers too, so the ticks keep coming while the box blocks its
        // caller.
        timer_.start(10);
    }
    // Empty as long as no box has been met; a later box's text replaces an earlier one's.
    const QString& seen() const { return *seen_; }

private:
    std::shared_ptr<QString> seen_;
    QTimer timer_;
};

// A WAD of one entry (its block at 20) of `rows` rows of varied bytes (from
// `seed`), and a tail.
QByteArray wadOfRows(int rows, unsigned seed = 0)
{
    fixture::Bytes entry;
    fixture::put32(entry, 5);
    fixture::put32(entry, 6);
    // A page is 256 rows, so 768 rows make pages 0 to 2. The cast comes before the product, which
    // is then worked out in std::size_t.
    const std::size_t size = fixture::kWadRowBytes * static_cast<std::size_t>(rows);
    // Entry and tail are the same for every call, so two WADs with equal rows and different seeds
    // can differ in their blocks alone.
    return asByteArray(fixture::Wad{
        .entries = entry, .block = fixture::patternBytes(size, fixture::Pattern{.seed = seed}), .tail = {'e', 'n', 'd'}}
                           .build());
}

// A 256 x 256 picture of one colour.
QImage flatPage(const QColor& colour)
{
    // The size is exactly one page's; a picture of another size is refused, as the 100 x 40 one
    // below shows.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The bytes a WAD's page holds for a picture of one colour: red, green, blue.
QByteArray flatPageBytes(const QColor& colour)
{
    // Gives 256 x 256 x 3 = 196608 bytes. Red comes first here but blue first in Bgr: QColor(10,
    // 20, 30) is the bytes 10, 20, 30 and the pixel Bgr{30, 20, 10}.
    QByteArray bytes;
    for (int i = 0; i < 256 * 256; ++i)
        bytes.append(static_cast<char>(colour.red()))
            .append(static_cast<char>(colour.green()))
            .append(static_cast<char>(colour.blue()));
    return bytes;
}

// Finds a child of the window, at any depth, by its object name and type. A missing one ends the
// whole run with its name, so callers use the result without a null check.
template <typename T>
T* part(const MainWindow& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

// The scripted image editor, built beside the tests (a path with its drive
// on Windows, where the build folder's own path has none).
QString scriptedEditor()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QFileInfo(QStringLiteral(SCRIPTED_EDITOR)).fileName();
}

// The private folders the image editor's files go to.
QStringList editFolders()
{
    // The temporary folder is shared with other programs, so callers compare this list before and
    // after instead of expecting it to be empty.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("strview-edit-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

}  // namespace

// Each test gets a new window and a new folder from init() and loses both in cleanup(); only the
// settings folder and the remembered start folder last through the whole run.
class WindowEditTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QTemporaryDir> dir;
    QTemporaryDir settingsDir;
    QString startFolder;

    // Only builds the path; nothing is created by it.
    QString file(const QString& name) const { return dir->filePath(name); }
    QAction* action(const char* name) const { return part<QAction>(*form, name); }
    PictureView* view() const { return part<PictureView>(*form, "Image1"); }
    QString statusMessage() const { return part<QStatusBar>(*form, "StatusBar1")->currentMessage(); }

    // Shortcuts reach a window's actions only while that window is active, so this comes before
    // key presses, above all after a dialog has had the activation. A failed QVERIFY in a helper
    // marks the test failed but returns from the helper alone.
    void activate()
    {
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // The key goes to the window itself, whichever of its children has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key), modifiers);
    }

    // Opens a file as a drop of it does.
    void open(const QString& path)
    {
        // The title starts with the file's name, up to the first " - ", so a test file's own name
        // must not contain that. Waiting for it means the file is shown when this returns.
        form->openNamed(toPath(path));
        QTRY_COMPARE(form->windowTitle().section(QStringLiteral(" - "), 0, 0), QFileInfo(path).fileName());
    }

    // Opens the WAD, turns the grid on and selects page `page` by a click.
    void openWadAndSelect(const QString& path, int page)
    {
        open(path);
        // Triggering a checked action would uncheck it, so a grid that is already on is left
        // alone.
        if (!action("pageGrid")->isChecked())
            action("pageGrid")->trigger();
        activate();
        // The point is in the view's own coordinates, at 1:1: page 2 is clicked at y = 522, within
        // its rows 512 to 767.
        QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(10, 256 * page + 10));
        QTRY_COMPARE(part<QLabel>(*form, "pageText")->text(), QStringLiteral("page %1 selected").arg(page));
    }

    // Runs File, Save in WAD typing the name, and says Yes to replacing it.
    void saveInWad(const QString& path)
    {
        // The handlers are set up from the outside in, each before the step that opens its dialog:
        // this one before the action is triggered, the one for the confirmation before Save is
        // clicked. The path is captured by value because the handler runs later.
        whenModal<QFileDialog>([path](QFileDialog* d) {
            whenModal<QMessageBox>(
                [](QMessageBox* confirm) { QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton); });
            // These are the object names inside Qt's own file dialog; a native dialog of the
            // platform would have no such children.
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The field can take the focus only in an active window, hence the wait for activation
            // first.
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            edit->setText(path);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        action("SaveinWAD1")->trigger();
    }

private slots:
    void initTestCase()
    {
        // Taken before anything else runs, so that cleanup() can return to it after each test.
        startFolder = QDir::currentPath();
        startWindowTests(settingsDir);
    }

    void init()
    {
        // Removed before the window is made, so that settings stored there by one test do not
        // reach the next test's window.
        QFile::remove(settingsDir.filePath(QStringLiteral("strview/strview.ini")));
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<MainWindow>();
        form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        // The order matters: the window goes while its files still exist, then the current folder
        // is moved back, since Windows will not remove a folder that is some process's current
        // one, and only then is the folder deleted.
        form.reset();
        QDir::setCurrent(startFolder);
        dir.reset();
    }

    void theEditMenuFollowsFileWithItsKeys()
    {
        const QList<QAction*> bar = form->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        QMenu* edit = part<QMenu>(*form, "editMenu");
        QCOMPARE(bar[1]->menu(), edit);
        // Each item becomes name=text=shortcuts, with "; " between shortcuts, and a separator
        // becomes "-". An item without a shortcut therefore ends in "=".
        QStringList items;
        for (QAction* a : edit->actions())
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('=') +
                                             QKeySequence::listToString(a->shortcuts()));
        // editPage and editPicture share Ctrl+E. Qt runs neither of two enabled actions with the
        // same shortcut, so at most one of them may be enabled at a time; the image editor tests
        // check that for a WAD and for an STR file.
        QCOMPARE(items, QStringList({"undo=&Undo=Ctrl+Z", "redo=&Redo=Ctrl+Y; Ctrl+Shift+Z", "-",
                                     "copyPage=&Copy Page=Ctrl+C", "pastePage=&Paste Page=Ctrl+V", "-",
                                     "exportPage=E&xport Page...=", "replacePage=Rep&lace Page...=", "-",
                                     "editPage=Edit Page in Image &Editor=Ctrl+E",
                                     "editPicture=Edit Picture in &Image Editor=Ctrl+E",
                                     "chooseEditor=C&hoose Image Editor...=", "-", "goToPage=&Go to Page...=Ctrl+G"}));
        // Nothing shown: nothing to undo, edit or go to.
        for (const char* name : {"undo", "redo", "copyPage", "pastePage", "editPage", "editPicture", "goToPage"})
            QVERIFY2(!action(name)->isEnabled(), name);
        QVERIFY(action("chooseEditor")->isEnabled());
    }

    void pasteThenCtrlZGivesBackTheWadByteForByte()
    {
        writeFile(file("level.wad"), wadOfRows(768));
        const QByteArray before = fileBytes(file("level.wad"));
        openWadAndSelect(file("level.wad"), 1);
        QApplication::clipboard()->setImage(flatPage(QColor(10, 20, 30)));
        // The action follows the clipboard's change through the event loop, so it is waited for;
        // while it is disabled the shortcut would do nothing.
        QTRY_VERIFY(action("pastePage")->isEnabled());
        activate();
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Page 1 of level.wad replaced by the clipboard's image"));
        const QByteArray pasted = fileBytes(file("level.wad"));
        // Page 1 starts one page's bytes after the start of the block.
        QCOMPARE(pasted.mid(kBlockAt + kPageBytes, kPageBytes), flatPageBytes(QColor(10, 20, 30)));
        QVERIFY(action("undo")->isEnabled());
        QCOMPARE(action("undo")->statusTip(), QStringLiteral("Undo Paste Page: page 1 of level.wad"));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Undid Paste Page: page 1 of level.wad"));
        // The whole file is compared, so the entry, the other pages and the tail are covered as
        // well as the pasted page.
        QCOMPARE(fileBytes(file("level.wad")), before);
        // The view shows the file as it is again, the page still selected.
        QCOMPARE(view()->picture().pixel(7, 256 + 7),
                 readPicture(FileKind::wad, toPath(file("level.wad"))).picture.pixel(7, 256 + 7));
        QCOMPARE(part<QLabel>(*form, "pageText")->text(), QStringLiteral("page 1 selected"));
        // The paste made a single step, so one undo leaves nothing more to undo.
        QVERIFY(!action("undo")->isEnabled());

        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Redid Paste Page: page 1 of level.wad"));
        QCOMPARE(fileBytes(file("level.wad")), pasted);
        QCOMPARE(view()->picture().pixel(7, 256 + 7), (Bgr{30, 20, 10}));

        // Another file shown and this one again: the step is still there,
        // and Ctrl+Shift+Z redoes too.
        writeFile(file("other.str"), asByteArray(fixture::strFile(3)));
        // Showing another file in between proves that the steps outlive a change of the file
        // shown.
        open(file("other.str"));
        open(file("level.wad"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileBytes(file("level.wad")), before);
        press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(fileBytes(file("level.wad")), pasted);
        // No file is left beside the WAD.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"level.wad", "other.str"}));
    }

    void saveInWadThenUndo()
    {
        // The seeds make the two blocks differ; with equal ones the save would change nothing and
        // the undo would prove nothing.
        writeFile(file("a.wad"), wadOfRows(512, 1));
        writeFile(file("b.wad"), wadOfRows(512, 2));
        const QByteArray before = fileBytes(file("b.wad"));
        open(file("a.wad"));
        saveInWad(file("b.wad"));
        QTRY_COMPARE(statusMessage(), QStringLiteral("Saved b.wad: block 256 x 512 rewritten"));
        // Only the block is rewritten, but both files were built with the same entry, tail and
        // size, so they end up equal as a whole.
        QCOMPARE(fileBytes(file("b.wad")), fileBytes(file("a.wad")));
        // The file dialog had the activation, and Ctrl+Z needs it back in the window.
        activate();
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Undid Save in WAD: b.wad"));
        QCOMPARE(fileBytes(file("b.wad")), before);
        // The file put back is the one shown.
        QCOMPARE(form->windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("b.wad"));
    }

    void anotherProgramsChangeRefusesUndo()
    {
        writeFile(file("level.wad"), wadOfRows(512));
        openWadAndSelect(file("level.wad"), 0);
        QApplication::clipboard()->setImage(flatPage(Qt::red));
        QTRY_VERIFY(action("pastePage")->isEnabled());
        action("pastePage")->trigger();
        // A paint program writes the WAD meanwhile.
        QByteArray outside = fileBytes(file("level.wad"));
        // The byte lies in page 1 while the paste went into page 0: a change outside the pasted
        // page is enough to refuse the undo.
        outside[kBlockAt + kPageBytes + 5] = 'x';
        writeFile(file("level.wad"), outside);
        QString said;
        bool seen = false;
        readErrorBox(said, seen);
        activate();
        press(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(seen, 30000);
        QCOMPARE(said,
                 QStringLiteral("level.wad has been changed by another program since Paste Page; nothing was undone."));
        // The other program's bytes are all still there, so the refused undo wrote nothing.
        QCOMPARE(fileBytes(file("level.wad")), outside);
    }

    void aPageEditedInTheImageEditorComesBackIntoTheWad()
    {
        writeFile(file("level.wad"), wadOfRows(768));
        const QByteArray before = fileBytes(file("level.wad"));
        // The editor's save: a page of one colour, written in two pieces.
        QImage saved = flatPage(QColor(200, 100, 50));
        QVERIFY(saved.save(file("saved.png"), "PNG"));
        // The setting is a command line: the program, the picture it saves and the number of
        // pieces it writes it in. Both paths are quoted because either may contain spaces.
        setImageEditorSetting(QStringLiteral("\"%1\" \"%2\" 2").arg(scriptedEditor(), file("saved.png")));

        const QStringList foldersBefore = editFolders();
        openWadAndSelect(file("level.wad"), 2);
        QVERIFY(action("editPage")->isEnabled());
        QVERIFY(!action("editPicture")->isEnabled());
        activate();
        {
            // The braces end the watch before the refused save further down; still alive, it could
            // dismiss the box that readErrorBox() waits for there.
            const ErrorBoxWatch unexpected;
            press(Qt::Key_E, Qt::ControlModifier);
            QVERIFY2(unexpected.seen().isEmpty(), qPrintable(unexpected.seen()));
            QCOMPARE(statusMessage(), QStringLiteral("Page 2 of level.wad is open in the image editor: each save "
                                                     "there comes back into it"));
            // Either outcome ends the wait, so an error box fails the test at once with its text
            // instead of after 30 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!unexpected.seen().isEmpty() ||
                                         statusMessage() ==
                                             QStringLiteral("Page 2 of level.wad put back from the image editor"),
                                     30000);
            QVERIFY2(unexpected.seen().isEmpty(), qPrintable(unexpected.seen()));
        }
        const QByteArray after = fileBytes(file("level.wad"));
        QCOMPARE(after.mid(kBlockAt + 2 * kPageBytes, kPageBytes), flatPageBytes(QColor(200, 100, 50)));
        // Everything ahead of page 2, pages 0 and 1 included, is untouched.
        QCOMPARE(after.left(kBlockAt + 2 * kPageBytes), before.left(kBlockAt + 2 * kPageBytes));
        QCOMPARE(view()->picture().pixel(3, 512 + 3), (Bgr{50, 100, 200}));

        // One step, whole.
        activate();
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Undid Edit Page in Image Editor: page 2 of level.wad"));
        QCOMPARE(fileBytes(file("level.wad")), before);
        // Nothing is left to undo, so the save in two pieces did not leave a step for a
        // half-written picture.
        QVERIFY(!action("undo")->isEnabled());

        // A save of another size is refused, both sizes named, the WAD left alone.
        QImage wrong(100, 40, QImage::Format_RGB32);
        wrong.fill(Qt::green);
        QVERIFY(wrong.save(file("saved.png"), "PNG"));
        setImageEditorSetting(QStringLiteral("\"%1\" \"%2\" 1").arg(scriptedEditor(), file("saved.png")));
        QString said;
        bool seen = false;
        readErrorBox(said, seen);
        // Page 2 is still selected after the undo, so the same key starts a second edit of it.
        press(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(seen, 30000);
        QCOMPARE(said,
                 QStringLiteral(
                     "level-page-02.png: The picture is 100 x 40 pixels, but page 2 of level.wad holds 256 x 256."));
        QCOMPARE(fileBytes(file("level.wad")), before);

        // Closing the window ends the watching and removes the folder.
        QCOMPARE(editFolders().size(), foldersBefore.size() + 1);
        // The window object lives on until cleanup(), so it is the closing, not the destruction,
        // that has to remove the folder.
        form->close();
        QCOMPARE(editFolders(), foldersBefore);
    }

    void anStrPictureEditedInTheImageEditorComesBackIntoItsFile()
    {
        // Four rows of 640 pixels at two bytes each: 1280 bytes a row, 5120 in all, which the file
        // must still measure after the edit.
        writeFile(file("title.str"), asByteArray(fixture::strFile(4)));
        const QByteArray before = fileBytes(file("title.str"));
        QImage saved(640, 4, QImage::Format_RGB32);
        saved.fill(Qt::white);
        QVERIFY(saved.save(file("saved.png"), "PNG"));
        setImageEditorSetting(QStringLiteral("\"%1\" \"%2\" 1").arg(scriptedEditor(), file("saved.png")));
        open(file("title.str"));
        // The reverse of the WAD's case: this file has no pages, so Ctrl+E belongs to the whole
        // picture.
        QVERIFY(!action("editPage")->isEnabled());
        QVERIFY(action("editPicture")->isEnabled());
        activate();
        press(Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(statusMessage(), QStringLiteral("title.str put back from the image editor"), 30000);
        QCOMPARE(fileBytes(file("title.str")).size(), 1280 * 4);
        // The last pixel of the last row, so the picture was written to its very end.
        QCOMPARE(readPicture(FileKind::str, toPath(file("title.str"))).picture.pixel(639, 3), (Bgr{255, 255, 255}));
        QCOMPARE(view()->picture().pixel(0, 0), (Bgr{255, 255, 255}));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(statusMessage(), QStringLiteral("Undid Edit Picture in Image Editor: title.str"));
        QCOMPARE(fileBytes(file("title.str")), before);
    }

    void nextAndPreviousGoThroughTheFolder()
    {
        QDir(dir->path()).mkdir(QStringLiteral("pictures"));
        const QString folder = file(QStringLiteral("pictures"));
        writeFile(folder + "/page1.str", asByteArray(fixture::strFile(2)));
        writeFile(folder + "/page2.wad", wadOfRows(3));
        writeFile(folder + "/page10.bmp", asByteArray(fixture::bmp24File(3, 2)));
        writeFile(folder + "/notes.txt", "not a picture");
        QVERIFY(flatPage(Qt::blue).save(folder + "/Shot.png", "PNG"));
        // Five files but four pictures, since notes.txt is not counted. The expected order puts
        // page2 before page10, by number and not by character, and Shot.png last, so its capital S
        // does not bring it forward.
        open(folder + "/page1.str");
        activate();
        // Each step starts from the file the one before it left shown, so the rows cannot be
        // reordered. At either end the file stays and only the message changes.
        const struct {
            int key;
            const char* shown;
            const char* said;
        } steps[] = {
            {Qt::Key_Space, "page2.wad", "2 of 4"},
            {Qt::Key_N, "page10.bmp", "3 of 4"},
            {Qt::Key_Space, "Shot.png", "4 of 4"},
            {Qt::Key_Space, "Shot.png", "Shot.png is the last of the 4 pictures in its folder"},
            {Qt::Key_Backspace, "page10.bmp", "3 of 4"},
            {Qt::Key_P, "page2.wad", "2 of 4"},
            {Qt::Key_Backspace, "page1.str", "1 of 4"},
            {Qt::Key_P, "page1.str", "page1.str is the first of the 4 pictures in its folder"},
        };
        for (const auto& step : steps) {
            press(step.key);
            QCOMPARE(form->windowTitle().section(QStringLiteral(" - "), 0, 0), QString::fromLatin1(step.shown));
            QCOMPARE(statusMessage(), QString::fromLatin1(step.said));
        }
    }

    void spaceOnAFocusedButtonPressesItAndOpensNoOtherFile()
    {
        // A picture that needs the window (the offscreen screen is 800 x 600)
        // beside another one.
        writeFile(file("a.str"), asByteArray(fixture::strFile(400)));
        // Without a second picture a Space that wrongly meant Next would have nowhere to go, and
        // the title check would prove nothing.
        writeFile(file("b.str"), asByteArray(fixture::strFile(2)));
        open(file("a.str"));
        auto* fill = part<QPushButton>(*form, "fillTheWindow");
        QTRY_VERIFY(fill->isVisible());
        activate();
        fill->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fill->hasFocus());
        // Sent to the button and not through press(), which would give the key to the window.
        QTest::keyClick(fill, Qt::Key_Space);
        QTRY_VERIFY(action("viewFillsWindow")->isChecked());
        QCOMPARE(form->windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("a.str"));
        // Elsewhere, Space goes on to the next file.
        activate();
        press(Qt::Key_Space);
        QCOMPARE(form->windowTitle().section(QStringLiteral(" - "), 0, 0), QStringLiteral("b.str"));
    }

    void goToPageSelectsAndShowsIt()
    {
        // 2048 rows make eight pages, numbered from 0, which is why the dialog's highest number is
        // 7.
        writeFile(file("level.wad"), wadOfRows(256 * 8));
        open(file("level.wad"));
        QVERIFY(action("goToPage")->isEnabled());
        whenModal<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->intMaximum(), 7);
            d->setIntValue(6);
            d->accept();
        });
        activate();
        press(Qt::Key_G, Qt::ControlModifier);
        QTRY_COMPARE(part<QLabel>(*form, "pageText")->text(), QStringLiteral("page 6 selected"));
        auto* area = part<QScrollArea>(*form, "ScrollBox1");
        // The visible part in the picture's own pixels, at 1:1: its top is the scroll bar's value.
        // Page 6 begins at row 6 x 256 = 1536, and that row has to be inside.
        const QRect shown(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size());
        QVERIFY(shown.contains(QPoint(0, 6 * 256)));
        QVERIFY(action("editPage")->isEnabled());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled in that same
// file.
QTEST_MAIN(WindowEditTest)
#include "window_edit_test.moc"
