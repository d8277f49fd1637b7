/*
 * Builds the main window and connects its File menu to the file work. Each open or save handler
 * passes runFileCommand a dialog and a lambda that takes the chosen path: the open ones read a
 * file and show the result in Image1, the save ones write the picture Image1 holds at that moment.
 * Image1 is thus the state the commands share.
 */
#include "ui/str_unit.h"

#include "formats/bmp_file.h"
#include "formats/str_file.h"
#include "formats/wad_file.h"
#include "ui/app_title.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

namespace strview {

namespace {

// The object name is separate from the translated caption, so looking an item up by name works in
// any language.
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

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle(QCoreApplication::applicationFilePath()));
    // Smaller than the viewport needs: that ends at 12 + 589 = 601 across and 33 + 369 = 402 down
    // in the client widget, so its right and bottom parts are cut off until the window is
    // enlarged.
    setGeometry(192, 107, 435, 300);
    // The classic face of the program: button-face background, small sans-serif type.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont face(QStringLiteral("MS Sans Serif"));
    // Picks a sans-serif substitute where the named font is not installed.
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(11);
    setFont(face);

    auto* client = new QWidget(this);
    // The client has no layout, so nothing moves or resizes the viewport placed on it.
    setCentralWidget(client);

    // The viewport keeps its place and size whatever the window's size.
    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(12, 33, 589, 369);
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setLineWidth(2);
    // The view sets its own size from the picture; a resizable widget would be stretched to the
    // viewport instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()}) {
        bar->setSingleStep(8);
        bar->setTracking(false);  // the picture follows the thumb when it is released
    }

    // Made without a parent because setWidget below takes ownership.
    Image1 = new PictureView;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Holds until the first picture that is not empty, which makes the view resize itself.
    Image1->resize(105, 105);
    ScrollBox1->setWidget(Image1);

    buildMenu();
    buildDialogs();
}

// Items appear in the order they are added, so moving a line here moves the entry in the menu.
void TForm1::buildMenu()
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

    connect(OpenStr1, &QAction::triggered, this, &TForm1::OpenStr1Click);
    connect(SaveasBitmap1, &QAction::triggered, this, &TForm1::SaveasBitmap1Click);
    connect(OpenBitmap2, &QAction::triggered, this, &TForm1::OpenBitmap2Click);
    connect(SaveasStr1, &QAction::triggered, this, &TForm1::SaveasStr1Click);
    connect(OpenWAD1, &QAction::triggered, this, &TForm1::OpenWAD1Click);
    connect(SaveinWAD1, &QAction::triggered, this, &TForm1::SaveinWAD1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
}

// The numbers do not pair up by file kind: STR uses OpenDialog1 and SaveDialog2, bitmaps
// OpenDialog2 and SaveDialog1, and only WAD has the same number, 3, for both. Check the handlers
// when changing a filter or extension.
void TForm1::buildDialogs()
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

void TForm1::showOpened(const TBitmap& picture, const std::filesystem::path& path)
{
    Image1->show(picture);
    setWindowTitle(fromPath(path.filename()) + QStringLiteral(" - ") +
                   applicationTitle(QCoreApplication::applicationFilePath()));
}

void TForm1::OpenStr1Click()
{
    // The file is read before showOpened is entered, so if reading throws, the shown picture and
    // the caption stay as they were.
    runFileCommand(this, *OpenDialog1, [this](const auto& path) { showOpened(readStrFile(path), path); });
}

void TForm1::SaveasStr1Click()
{
    // The picture is fetched when the lambda runs. If nothing has been opened yet, the writer
    // receives the empty picture.
    runFileCommand(this, *SaveDialog2, [this](const auto& path) { writeStrFile(path, Image1->picture()); });
}

void TForm1::SaveasBitmap1Click()
{
    // Writes whatever is shown, so a picture opened from an STR or WAD file is converted to a
    // bitmap this way.
    runFileCommand(this, *SaveDialog1, [this](const auto& path) { writeBmpFile(path, Image1->picture()); });
}

void TForm1::OpenBitmap2Click()
{
    runFileCommand(this, *OpenDialog2, [this](const auto& path) { showOpened(readBmpFile(path), path); });
}

void TForm1::OpenWAD1Click()
{
    runFileCommand(this, *OpenDialog3, [this](const auto& path) { showOpened(readWadFile(path), path); });
}

void TForm1::SaveinWAD1Click()
{
    runFileCommand(this, *SaveDialog3, [this](const auto& path) { writeIntoWadFile(path, Image1->picture()); });
}

void TForm1::Exit1Click()
{
    // Closing goes through the window's close event, just as its close button does.
    close();
}

}  // namespace strview
