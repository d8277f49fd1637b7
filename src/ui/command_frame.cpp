#include "ui/command_frame.h"

#include "core/errors.h"
#include "ui/app_title.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <new>

namespace strview {

FileDialog::FileDialog(QWidget* parent, const QString& objectName, Purpose purpose, const QString& filter,
                       const QString& defaultSuffix)
    : QFileDialog(parent)
{
    setObjectName(objectName);
    // Qt's own dialog behaves the same on every desktop.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(purpose == Purpose::open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name of a missing file is returned as it is; opening it then
    // fails with a message that says what is wrong.
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(filter);
    setDefaultSuffix(defaultSuffix);
    setSizeGripEnabled(true);
}

CommandDialog::CommandDialog(QWidget* parent, const char* objectName, FileDialog::Purpose purpose,
                             const char* filter, const QString& defaultSuffix)
    : parent_(parent), objectName_(objectName), purpose_(purpose), filter_(filter), defaultSuffix_(defaultSuffix)
{
}

FileDialog& CommandDialog::dialog()
{
    if (!dialog_)
        dialog_ = new FileDialog(parent_, QString::fromLatin1(objectName_), purpose_, QString::fromLatin1(filter_),
                                 defaultSuffix_);
    return *dialog_;
}

std::optional<QString> CommandDialog::choose()
{
    FileDialog& asked = dialog();
    if (!lastChosen_.isEmpty()) {
        asked.setDirectory(QFileInfo(lastChosen_).absolutePath());
        asked.selectFile(QFileInfo(lastChosen_).fileName());
    } else {
        // The folder of the last choice in any dialog, not the one the
        // program started in.
        asked.setDirectory(QDir::currentPath());
    }
    if (asked.exec() != QDialog::Accepted || asked.selectedFiles().isEmpty())
        return std::nullopt;
    remember(asked.selectedFiles().constFirst());
    return lastChosen_;
}

void CommandDialog::remember(const QString& fileName)
{
    lastChosen_ = fileName;
    // A typed name in a folder that doesn't exist leaves the current folder as it is.
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
}

void FileDialog::done(int result)
{
    // A name completed with Enter would otherwise leave the completion list
    // floating over the window after the dialog has gone.
    for (auto* edit : findChildren<QLineEdit*>())
        if (edit->completer() && edit->completer()->popup())
            edit->completer()->popup()->hide();
    QFileDialog::done(result);
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(QCoreApplication::applicationFilePath()),
                    withFullStop(message), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

bool runFileCommand(QWidget* parent, CommandDialog& dialog, const FileWork& work)
{
    const std::optional<QString> chosen = dialog.choose();
    return chosen && runFileWork(parent, *chosen, work);
}

std::optional<QString> fileWorkFailure(const QString& fileName, const FileWork& work)
{
    BusyPointer busy;
    try {
        work(toPath(fileName));
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return QString::fromUtf8(kOutOfMemory);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

bool runFileWork(QWidget* parent, const QString& fileName, const FileWork& work, const QString& failurePrefix)
{
    const std::optional<QString> failure = fileWorkFailure(fileName, work);
    // The pointer is back to normal before the box shows.
    if (failure)
        showErrorBox(parent, failurePrefix + *failure);
    return !failure;
}

std::filesystem::path toPath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QString fromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace strview
