// SPDX-License-Identifier: MIT
#pragma once
// The frame every file command runs in: ask for a file name in the command's
// own dialog, show the busy pointer while the work runs, and report a failure
// in the error box. Exceptions stop here; none crosses Qt's event loop.

#include "core/write_turn.h"
#include "viewer/commands.h"
#include "viewer/dialog_folders.h"

#include <QFileDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace strview {

// The file dialog, with the command's filter and extension: Qt's own, the
// same on every desktop, and the system's common dialog on Windows.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save };
    // `filters` as Qt's filter list takes them (";;" between two); the first
    // is the one chosen when it opens.
    FileDialog(QWidget* parent, const QString& objectName, Purpose purpose, const QString& filters,
               const QString& defaultSuffix);

    // A question asked once the Save button is pressed, for the file named
    // (nothing: none to ask). Yes saves without the dialog's own question
    // about replacing the file, which it says itself; No stays in the dialog.
    using Question = std::function<std::optional<QString>(const QString& file)>;
    void askBeforeSaving(Question question) { question_ = std::move(question); }

protected:
    void accept() override;
    void done(int result) override;

private:
    Question question_;
};

// The dialog of one File menu command, opened where the dialogs' folder rule
// says. The dialog itself is made when it is first asked for, and then lives
// as long as the window: a file dialog lists its folder (and reads the start
// of every file there for its type) as soon as it is made, which a window
// that only shows a file has no need of.
class CommandDialog {
public:
    CommandDialog(QWidget* parent, const Command& command, DialogFolders& folders);

    // Runs the dialog; nothing when the user cancels. A choice counts in the
    // folder rule.
    std::optional<std::filesystem::path> choose();

private:
    FileDialog& dialog();

    QWidget* parent_;
    const Command& command_;
    DialogFolders& folders_;
    FileDialog* dialog_ = nullptr;  // the parent's child, once made
};

// Shows the busy pointer for as long as it lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The application's title: the error box's caption, and the window's without
// a file.
QString programTitle();

// The error box: the message with its full stop, the application's title as
// caption, an error icon and one OK button. It stays centred on its parent
// while it shows, should a window manager maximize the parent late.
void showErrorBox(QWidget* parent, const QString& message);

using FileWork = std::function<void()>;

// A question the user answers Yes or No, No being the default; true for Yes.
bool askYesNo(QWidget* parent, const QString& objectName, const QString& question);

// Before a write into a WAD file: takes the file's turn into `turn`, which
// the caller holds until its write is done, so that no writer that takes
// turns comes between the question and the write; then asks `question`'s
// question, if it has one (another program changed the file since the
// window read it), in a box whose default is No. False when the user says
// no, or the turn can't be had (the error box says why).
bool takeTurnAndAsk(QWidget* parent, std::optional<WriteTurn>& turn, const std::filesystem::path& file,
                    const std::function<std::optional<std::string>()>& question);

// The work under the busy pointer, with no box: the failure's message, or
// nothing when the work ran to its end.
std::optional<QString> fileWorkFailure(const FileWork& work);

// The work under the busy pointer, a failure shown in the error box after
// `failurePrefix` when one is given ("Cannot open level1.wad: "). Returns
// true when the work ran to its end.
bool runFileWork(QWidget* parent, const FileWork& work, const QString& failurePrefix = QString());

// A file name the user chose or dropped, as a path, and back: UTF-16 in Qt,
// UTF-8 inside, the system's own form only where a file is opened.
std::filesystem::path toPath(const QString& fileName);
QString fromPath(const std::filesystem::path& path);

// The window's texts, from the rules' UTF-8.
inline QString qText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace strview
