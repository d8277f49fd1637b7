// SPDX-License-Identifier: MIT
#include "ui/image_editor.h"

#include "core/errors.h"
#include "ui/command_frame.h"
#include "ui/file_follower.h"
#include "ui/view_settings.h"
#include "viewer/session.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace strview {

ImageEditor::ImageEditor(const Parts& parts)
    : QObject(parts.window),
      parts_(parts)
{
    settle_.setSingleShot(true);
    settle_.setInterval(FileFollower::kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &ImageEditor::lookAtSaves);
    // Closing the window ends the editing, whatever happens to the window then.
    parts_.window->installEventFilter(this);
}

ImageEditor::~ImageEditor()
{
    stop();
}

bool ImageEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parts_.window && event->type() == QEvent::Close)
        stop();
    return QObject::eventFilter(watched, event);
}

void ImageEditor::stop()
{
    settle_.stop();
    watcher_.reset();
    trips_.clear();
    folder_.reset();  // removes the folder and its files
}

void ImageEditor::edit(std::optional<int> page)
{
    Session& session = *parts_.session;
    if (session.picture().isEmpty())
        return;
    const EditTarget target = editTargetOf(session, page);
    const EditorRoundTrip* started = nullptr;
    const bool done = runFileWork(parts_.window, [&] {
        if (!folder_) {
            folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/strview-edit-XXXXXX"));
            if (!folder_->isValid()) {
                const QString reason = folder_->errorString();
                folder_.reset();
                throw Error::notice(toPath(QDir::tempPath()), reason.toStdString());
            }
        }
        // The same page or picture again goes to the same file; another one
        // to a folder of its own, so that two WADs of one name never meet.
        auto trip = std::find_if(trips_.begin(), trips_.end(), [&](const auto& t) {
            return t->target().file == target.file && t->target().page == target.page;
        });
        if (trip == trips_.end()) {
            const std::filesystem::path own = toPath(folder_->path()) / std::to_string(trips_.size());
            std::error_code failed;
            std::filesystem::create_directory(own, failed);
            if (failed)
                throw Error::notice(own, failed.message());
            trips_.push_back(std::make_unique<EditorRoundTrip>(target, own / editedFileName(target)));
            trip = trips_.end() - 1;
        }
        (*trip)->writeOut(session);
        started = trip->get();
    });
    if (!done)
        return;
    watchAll();
    start(*started);
}

void ImageEditor::start(const EditorRoundTrip& trip)
{
    const QString png = fromPath(trip.png());
    const QString chosen = imageEditorSetting().trimmed();
    if (chosen.isEmpty()) {
        // The desktop's opener on Linux, the shell on Windows.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(png)))
            showErrorBox(parts_.window, qText(noEditorText()));
        else
            parts_.tell(qText(editingText(trip.target())));
        return;
    }
    // Its program and arguments as a shell would split them, with no shell.
    QStringList arguments = QProcess::splitCommand(chosen);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    arguments << QDir::toNativeSeparators(png);
    if (program.isEmpty() || !QProcess::startDetached(program, arguments))
        showErrorBox(parts_.window, qText(editorNotStartedText(chosen.toStdString())));
    else
        parts_.tell(qText(editingText(trip.target())));
}

void ImageEditor::chooseProgram()
{
    bool chosen = false;
    const QString commandLine =
        QInputDialog::getText(parts_.window, qText(chooseEditorTitle()), qText(chooseEditorQuestion()),
                              QLineEdit::Normal, imageEditorSetting(), &chosen);
    if (chosen)
        setImageEditorSetting(commandLine.trimmed());
}

void ImageEditor::watchAll()
{
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
        // An editor that saves a new file and renames it over the old one
        // is seen in the folder.
        connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    }
    for (const auto& trip : trips_) {
        const QString png = fromPath(trip->png());
        const QString folder = QFileInfo(png).absolutePath();
        if (!watcher_->directories().contains(folder))
            watcher_->addPath(folder);
        if (!watcher_->files().contains(png) && QFileInfo::exists(png))
            watcher_->addPath(png);
    }
}

void ImageEditor::lookAtSaves()
{
    if (!folder_)
        return;
    watchAll();
    bool waiting = false;
    for (const auto& trip : trips_) {
        EditorRoundTrip::Look look;
        if (!runFileWork(parts_.window, [&] { look = trip->look(); }))
            continue;
        if (look.verdict == EditorRoundTrip::Verdict::waiting)
            waiting = true;
        if (look.verdict != EditorRoundTrip::Verdict::taken)
            continue;
        std::string said;
        const bool put = runFileWork(
            parts_.window, [&] { said = trip->putBack(*parts_.session, parts_.session->history(), look.picture); });
        // Shown either way: a WAD opened again to take the page shows even
        // when the page could not go into it.
        parts_.showSession();
        if (put)
            parts_.tell(qText(said));
    }
    if (waiting)
        QTimer::singleShot(kRecheckMs, this, [this] {
            if (!settle_.isActive())
                lookAtSaves();
        });
}

}  // namespace strview
