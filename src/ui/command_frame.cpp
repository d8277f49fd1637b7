// SPDX-License-Identifier: MIT
#include "ui/command_frame.h"

#include "viewer/messages.h"
#include "viewer/save_checks.h"
#include "viewer/utf8_path.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace strview {

FileDialog::FileDialog(QWidget* parent, const QString& objectName, Purpose purpose, const QString& filters,
                       const QString& defaultSuffix)
    : QFileDialog(parent)
{
    setObjectName(objectName);
#ifndef Q_OS_WIN
    // Qt's own dialog behaves the same on every desktop.
    setOption(QFileDialog::DontUseNativeDialog);
#endif
    // On Windows the system's own common dialog, as Windows programs have;
    // a platform without one (the tests' minimal platform) shows Qt's.
    setAcceptMode(purpose == Purpose::open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name of a missing file is returned as it is; opening it then
    // fails with a message that says what is wrong.
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(filters);
    selectNameFilter(nameFilters().constFirst());
    setDefaultSuffix(defaultSuffix);
    setSizeGripEnabled(true);
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    const std::optional<QString> asked = acceptMode() == QFileDialog::AcceptSave && question_ && !files.isEmpty()
                                             ? question_(files.constFirst())
                                             : std::nullopt;
    if (!asked) {
        QFileDialog::accept();
        return;
    }
    if (!askYesNo(this, QStringLiteral("saveQuestionBox"), *asked))
        return;
    // Asked once: the question said whether the file is replaced.
    const bool confirms = !testOption(QFileDialog::DontConfirmOverwrite);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    QFileDialog::accept();
    setOption(QFileDialog::DontConfirmOverwrite, !confirms);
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

namespace {

QString filterList(const DialogRule& dialog)
{
    QStringList filters;
    for (const std::string& filter : dialogFilters(dialog))
        filters << qText(filter);
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

CommandDialog::CommandDialog(QWidget* parent, const Command& command, DialogFolders& folders)
    : parent_(parent),
      command_(command),
      folders_(folders)
{
}

FileDialog& CommandDialog::dialog()
{
    if (dialog_)
        return *dialog_;
    dialog_ = new FileDialog(parent_, QString::fromLatin1(command_.dialog->objectName),
                             command_.opens ? FileDialog::Purpose::open : FileDialog::Purpose::save,
                             filterList(*command_.dialog), QString::fromLatin1(extensionOf(command_.kind)));
    if (command_.id == CommandId::saveInWad) {
        // It writes over a block of an existing file, which replaces nothing:
        // the window asks what it does once the picture is known to fit.
        dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    } else if (!command_.opens) {
        const Command& command = command_;
        dialog_->askBeforeSaving([&command](const QString& file) -> std::optional<QString> {
            const std::optional<std::string> asked =
                otherExtensionQuestion(command, toPath(file), QFileInfo::exists(file));
            return asked ? std::optional(qText(*asked)) : std::nullopt;
        });
    }
    return *dialog_;
}

std::optional<std::filesystem::path> CommandDialog::choose()
{
    FileDialog& asked = dialog();
    const DialogFolders::Offer offer = folders_.offer(command_);
    asked.setDirectory(fromPath(offer.folder));
    if (!offer.fileName.empty())
        asked.selectFile(fromPath(offer.fileName));
    if (asked.exec() != QDialog::Accepted || asked.selectedFiles().isEmpty())
        return std::nullopt;
    const std::filesystem::path chosen = toPath(asked.selectedFiles().constFirst());
    folders_.chosen(*command_.dialog, chosen);
    return chosen;
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

QString programTitle()
{
    return qText(applicationTitle(toPath(QCoreApplication::applicationFilePath())));
}

namespace {

// Keeps a dialog centred on its parent as the parent moves or changes size.
class CentredOnParent : public QObject {
public:
    CentredOnParent(QWidget* dialog, QWidget* parent)
        : QObject(dialog),
          dialog_(dialog)
    {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && dialog_->isVisible()) {
            const auto* parent = static_cast<QWidget*>(watched);
            dialog_->move(parent->frameGeometry().center() - dialog_->rect().center());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* dialog_;
};

}  // namespace

void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, programTitle(), qText(withFullStop(message.toStdString())), QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("errorBox"));
    if (parent && parent->isWindow())
        new CentredOnParent(&box, parent);
    box.exec();
}

std::optional<QString> fileWorkFailure(const FileWork& work)
{
    BusyPointer busy;
    try {
        work();
        return std::nullopt;
    } catch (const std::exception&) {
        return qText(failureText(std::current_exception()));
    }
}

bool runFileWork(QWidget* parent, const FileWork& work, const QString& failurePrefix)
{
    const std::optional<QString> failure = fileWorkFailure(work);
    // The pointer is back to normal before the box shows.
    if (failure)
        showErrorBox(parent, failurePrefix + *failure);
    return !failure;
}

bool askYesNo(QWidget* parent, const QString& objectName, const QString& question)
{
    QMessageBox box(QMessageBox::Question, programTitle(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(objectName);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool takeTurnAndAsk(QWidget* parent, std::optional<WriteTurn>& turn, const std::filesystem::path& file,
                    const std::function<std::optional<std::string>()>& question)
{
    std::optional<std::string> asked;
    if (!runFileWork(parent, [&] {
            turn.emplace(file);
            asked = question();
        }))
        return false;
    if (!asked)
        return true;
    QMessageBox box(QMessageBox::Warning, qText(applicationTitle(toPath(QCoreApplication::applicationFilePath()))),
                    qText(*asked), QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("changedOnDiskBox"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::filesystem::path toPath(const QString& fileName)
{
    return pathFromUtf8(fileName.toStdString());
}

QString fromPath(const std::filesystem::path& path)
{
    return qText(utf8Name(path));
}

}  // namespace strview
