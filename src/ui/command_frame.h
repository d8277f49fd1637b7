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

// A file dialog that lives as long as the window and remembers the path last
// chosen in it, offering it again the next time. A choice also makes the
// file's folder the process's current folder, where a dialog that remembers
// nothing yet opens.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save };
    FileDialog(QWidget* parent, const QString& objectName, Purpose purpose, const QString& filter,
               const QString& defaultSuffix);

    // Runs the dialog; nothing when the user cancels.
    std::optional<QString> choose();

    // Takes this file as if it had been chosen here (a file dropped on the
    // window or named on the command line).
    void remember(const QString& fileName);

protected:
    void done(int result) override;

private:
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
bool runFileCommand(QWidget* parent, FileDialog& dialog, const FileWork& work);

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
