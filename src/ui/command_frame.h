#pragma once
// The frame every file command runs in: ask for a file name in the command's
// own dialog, show the busy pointer while the work runs, and report a failure
// in the error box. Exceptions stop here; none crosses Qt's event loop.

#include <QFileDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace strview {

// Qt's own file dialog, the same on every desktop, with the command's filter
// and extension.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save };
    FileDialog(QWidget* parent, const QString& objectName, Purpose purpose, const QString& filter,
               const QString& defaultSuffix);

protected:
    void done(int result) override;
};

// The dialog of one File menu command, which remembers the path last chosen
// in it and offers it again the next time. A choice also makes the file's
// folder the process's current folder, where a dialog that remembers nothing
// yet opens.
//
// The dialog itself is made when it is first asked for, and then lives as
// long as the window: a file dialog lists its folder (and reads the start of
// every file there for its type) as soon as it is made, which a window that
// only shows a file has no need of.
class CommandDialog {
public:
    CommandDialog(QWidget* parent, const char* objectName, FileDialog::Purpose purpose, const char* filter,
                  const QString& defaultSuffix);

    // Runs the dialog; nothing when the user cancels.
    std::optional<QString> choose();

    // Takes this file as if it had been chosen here (a file dropped on the
    // window or named on the command line).
    void remember(const QString& fileName);

private:
    FileDialog& dialog();

    QWidget* parent_;
    const char* objectName_;
    FileDialog::Purpose purpose_;
    const char* filter_;
    QString defaultSuffix_;
    FileDialog* dialog_ = nullptr;  // the parent's child, once made
    QString lastChosen_;
};

// Shows the busy pointer for as long as it lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The error box: the message with its full stop, the application's title as
// caption, an error icon and one OK button.
void showErrorBox(QWidget* parent, const QString& message);

using FileWork = std::function<void(const std::filesystem::path&)>;

// Runs one file command. Returns true when the work ran to its end.
bool runFileCommand(QWidget* parent, CommandDialog& dialog, const FileWork& work);

// The frame after the dialog, for a file named some other way: the work runs
// under the busy pointer and a failure shows in the error box, after
// `failurePrefix` when one is given ("Cannot open level1.wad: "). Returns true
// when the work ran to its end.
bool runFileWork(QWidget* parent, const QString& fileName, const FileWork& work,
                 const QString& failurePrefix = QString());

// The work under the busy pointer, with no box: the failure's message, or
// nothing when the work ran to its end.
std::optional<QString> fileWorkFailure(const QString& fileName, const FileWork& work);

// The native form of a file name the user chose, and back.
std::filesystem::path toPath(const QString& fileName);
QString fromPath(const std::filesystem::path& path);

}  // namespace strview
