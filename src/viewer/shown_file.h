// SPDX-License-Identifier: MIT
#pragma once
// What the window does with a picture the session opened, and with the shown
// file opened again (F5, Follow file changes): the order in which its parts
// learn of the picture, what is kept over a reload, and what a reload that
// fails or finds the file half-written says. The Qt window implements
// WindowDisplay, the parts these rules drive; the rules live here.

#include "viewer/geometry.h"
#include "viewer/session.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace strview {

class WindowDisplay {
public:
    using FileWork = std::function<void()>;

    virtual ~WindowDisplay() = default;

    // The picture view, the pixel inspector and the texture-page selection
    // take a newly opened picture, and the empty view's line goes.
    virtual void showPicture(const Picture& picture, const PictureOrigin& origin) = 0;
    // The zoom's text and the pixel under a still pointer, for the picture
    // now shown.
    virtual void showZoom() = 0;
    // The file that Follow file changes follows from now on.
    virtual void follow(const std::filesystem::path& file) = 0;
    // The status bar says something until told otherwise, or stops.
    virtual void tell(const std::string& message) = 0;
    virtual void clearTold() = 0;
    // The bar that offers to fill the window shows or goes, for the picture
    // now shown (viewer/first_start.h).
    virtual void offerFillingTheWindow() = 0;
    virtual void setTitle(const std::string& title) = 0;

    // The scroll bars' values.
    virtual Point scrolled() const = 0;
    virtual void scrollTo(Point values) = 0;

    // Work under the busy pointer: a failure shown in the error box, and
    // whether the work ran to its end; or, quietly, the failure's text.
    virtual bool runFileWork(const FileWork& work) = 0;
    virtual std::optional<std::string> quietFileWork(const FileWork& work) = 0;

    // Whether Follow file changes is on; calls `then` after a while.
    virtual bool followsFile() const = 0;
    virtual void after(std::chrono::milliseconds wait, std::function<void()> then) = 0;
};

class ShownFile {
public:
    // `programTitle` is the window's caption without a file.
    ShownFile(Session& session, WindowDisplay& display, std::string programTitle);

    // Reads a file into the session and shows it; a failure (an exception,
    // as Session::open raises it) shows nothing and leaves the session as it
    // was.
    void open(const OpenRequest& request);

    // Shows the session's picture: the view and what tells of it first, then
    // the zoom's text, the follower, the status bar cleared of a reload's
    // failure (before the bar and the hint that may now be offered), and the
    // caption last.
    void show();

    // F5: opens the shown file again as its open command did, a failure in
    // the error box. The scroll bars stay as far as the new picture lets them.
    void reload();

    // Follow file changes: reads the shown file again. A failure, or a file
    // caught half-written, keeps the picture and is told in the status bar
    // until a reload succeeds; a half-written file is looked at again after
    // kRecheck, while following is on.
    void reloadFollowed();

    // How soon a followed file held back as half-written is read again.
    static constexpr std::chrono::milliseconds kRecheck{500};

private:
    // The scroll values of before, once the file shows again.
    void reopen(bool quietly);

    Session& session_;
    WindowDisplay& display_;
    std::string programTitle_;
    // The status bar tells of a reload that failed, until one succeeds.
    bool reloadFailureTold_ = false;
};

}  // namespace strview
