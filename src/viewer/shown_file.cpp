// SPDX-License-Identifier: MIT
#include "viewer/shown_file.h"

#include "viewer/messages.h"

#include <utility>

namespace strview {

ShownFile::ShownFile(Session& session, WindowDisplay& display, std::string programTitle)
    : session_(session),
      display_(display),
      programTitle_(std::move(programTitle))
{
}

void ShownFile::open(const OpenRequest& request)
{
    session_.open(request);
    show();
}

void ShownFile::show()
{
    display_.showPicture(session_.picture(), session_.origin());
    display_.showZoom();
    const std::filesystem::path& file = session_.origin().file;
    display_.follow(file);
    // Before the hint, which the status bar would otherwise lose at once.
    if (reloadFailureTold_) {
        reloadFailureTold_ = false;
        display_.clearTold();
    }
    display_.offerFillingTheWindow();
    display_.setTitle(titleWithFile(file, programTitle_));
}

void ShownFile::reload()
{
    reopen(false);
}

void ShownFile::reloadFollowed()
{
    reopen(true);
}

void ShownFile::reopen(bool quietly)
{
    if (!session_.shownFile())
        return;
    const Point scrolled = display_.scrolled();
    // A copy: opening replaces the shown file's record.
    const OpenRequest shown = *session_.shownFile();
    if (quietly) {
        // A file caught half-written, or gone for a moment: the next change
        // tries again; one that reads as nothing is looked at again soon.
        Session::Reload reload = Session::Reload::shown;
        if (const std::optional<std::string> failure =
                display_.quietFileWork([&] { reload = session_.reloadFollowed(); })) {
            reloadFailureTold_ = true;
            display_.tell(notReloadedText(shown.file, *failure));
            return;
        }
        if (reload == Session::Reload::waiting) {
            reloadFailureTold_ = true;
            display_.tell(waitingForFileText(shown.file));
            display_.after(kRecheck, [this] {
                if (display_.followsFile())
                    reloadFollowed();
            });
            return;
        }
        show();
    } else if (!display_.runFileWork([&] { open(shown); })) {
        return;
    }
    display_.scrollTo(scrolled);
}

}  // namespace strview
