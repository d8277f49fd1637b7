// SPDX-License-Identifier: MIT
// What the window does with an opened picture and with the shown file opened
// again, driven through a display that writes down what it is asked, on
// files built byte by byte.

#include "picture_files.h"
#include "test_support.h"
#include "viewer/messages.h"
#include "viewer/shown_file.h"
#include "viewer/start_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace strview {
namespace {

namespace fs = std::filesystem;

// The window's parts as the rules drive them: each call written down, in order.
class RecordingDisplay : public WindowDisplay {
public:
    std::vector<std::string> calls;
    Point scroll{5, 70};
    bool following = true;
    // What `after` was asked to do later, and how long to wait.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> later;

    void showPicture(const Picture& picture, const PictureOrigin& origin) override
    {
        calls.push_back("picture " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) + " " +
                        origin.file.filename().string());
    }
    void showZoom() override { calls.push_back("zoom"); }
    void follow(const fs::path& file) override { calls.push_back("follow " + file.filename().string()); }
    void tell(const std::string& message) override { calls.push_back("tell " + message); }
    void clearTold() override { calls.push_back("clear told"); }
    void offerFillingTheWindow() override { calls.push_back("offer"); }
    void setTitle(const std::string& title) override { calls.push_back("title " + title); }
    Point scrolled() const override { return scroll; }
    void scrollTo(Point values) override
    {
        calls.push_back("scroll " + std::to_string(values.x) + "," + std::to_string(values.y));
    }
    bool runFileWork(const FileWork& work) override
    {
        if (const std::optional<std::string> failure = quietFileWork(work)) {
            calls.push_back("box " + *failure);
            return false;
        }
        return true;
    }
    std::optional<std::string> quietFileWork(const FileWork& work) override
    {
        try {
            work();
            return std::nullopt;
        } catch (const std::exception&) {
            return failureText(std::current_exception());
        }
    }
    bool followsFile() const override { return following; }
    void after(std::chrono::milliseconds wait, std::function<void()> then) override
    {
        later.emplace_back(wait, std::move(then));
    }
};

class ShownFileRules : public ::testing::Test {
protected:
    test::TempDir dir;
    Session session;
    RecordingDisplay display;
    ShownFile shown{session, display, "strview"};

    fs::path write(const std::string& name, const fixture::Bytes& bytes)
    {
        const fs::path path = dir / name;
        test::writeFile(path, bytes);
        return path;
    }
    void open(const fs::path& file)
    {
        shown.open(*requestForNamedFile(file));
        display.calls.clear();
    }
};

TEST_F(ShownFileRules, AnOpenedPictureIsShownThenFollowedThenOfferedThenNamed)
{
    shown.open(*requestForNamedFile(write("cave.str", fixture::strFile(3))));
    EXPECT_EQ(display.calls, (std::vector<std::string>{"picture 640 x 3 cave.str", "zoom", "follow cave.str", "offer",
                                                       "title cave.str - strview"}));
    EXPECT_EQ(session.picture().height(), 3);
}

TEST_F(ShownFileRules, AFailedOpenShowsNothing)
{
    open(write("cave.str", fixture::strFile(3)));
    EXPECT_ANY_THROW(shown.open(*requestForNamedFile(dir / "missing.str")));
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(session.origin().file.filename(), "cave.str");
}

TEST_F(ShownFileRules, F5OpensTheShownFileAgainWhereTheViewWasOrSaysWhyNot)
{
    // Nothing shown: nothing happens.
    shown.reload();
    EXPECT_TRUE(display.calls.empty());

    const fs::path file = write("cave.str", fixture::strFile(3));
    open(file);
    test::writeFile(file, fixture::strFile(5));
    shown.reload();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"picture 640 x 5 cave.str", "zoom", "follow cave.str", "offer",
                                                       "title cave.str - strview", "scroll 5,70"}));

    // Gone: the error box, the picture and the scroll bars as they were.
    display.calls.clear();
    fs::remove(file);
    shown.reload();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"box File not found"}));
    EXPECT_EQ(session.picture().height(), 5);
}

TEST_F(ShownFileRules, AFollowedFileThatFailsIsToldInTheStatusBarUntilAReloadSucceeds)
{
    fixture::Bytes entry(8, 0);
    const fixture::Bytes whole = fixture::Wad{.entries = entry, .block = fixture::Bytes(768 * 2, 7)}.build();
    const fs::path file = write("live.wad", whole);
    open(file);
    test::writeFile(file, fixture::Bytes(6, 0));
    shown.reloadFollowed();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"tell Not reloaded: live.wad: Read beyond end of file."}));
    EXPECT_EQ(session.picture().height(), 2);

    // Whole again: shown where the view was, the message cleared before the
    // offer, which may tell of a key itself.
    display.calls.clear();
    test::writeFile(file, whole);
    shown.reloadFollowed();
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"picture 256 x 2 live.wad", "zoom", "follow live.wad", "clear told", "offer",
                                        "title live.wad - strview", "scroll 5,70"}));
    // Cleared once only.
    display.calls.clear();
    shown.reloadFollowed();
    EXPECT_EQ(std::count(display.calls.begin(), display.calls.end(), "clear told"), 0);
}

TEST_F(ShownFileRules, AFollowedFileCaughtEmptyIsLookedAtAgainSoonWhileFollowingIsOn)
{
    const fs::path file = write("live.str", fixture::strFile(4));
    open(file);
    test::writeFile(file, {});  // `: > live.str`
    shown.reloadFollowed();
    EXPECT_EQ(display.calls, (std::vector<std::string>{"tell Waiting for live.str to be written whole"}));
    ASSERT_EQ(display.later.size(), 1u);
    EXPECT_EQ(display.later[0].first, std::chrono::milliseconds(500));
    EXPECT_EQ(session.picture().height(), 4);

    // Written whole by the time it is looked at again.
    display.calls.clear();
    test::writeFile(file, fixture::strFile(2));
    auto recheck = std::move(display.later[0].second);
    display.later.clear();
    recheck();
    EXPECT_EQ(session.picture().height(), 2);
    EXPECT_EQ(display.calls.front(), "picture 640 x 2 live.str");
    EXPECT_TRUE(display.later.empty());

    // Following turned off meanwhile: the second look is not taken.
    test::writeFile(file, {});
    shown.reloadFollowed();
    ASSERT_EQ(display.later.size(), 1u);
    display.calls.clear();
    display.following = false;
    test::writeFile(file, fixture::strFile(7));
    display.later[0].second();
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(session.picture().height(), 2);
}

TEST(StartFileRule, TheNamedFileIsAbsoluteAtOnceAndOpensOnceTheWindowShows)
{
    const fs::path started = fs::current_path();
    StartFile named(fs::path("cave.str"));
    // A dialog moves the process's folder later; the name stays where it was.
    test::TempDir elsewhere;
    fs::current_path(elsewhere.path());
    EXPECT_EQ(named.windowShown(), started / "cave.str");
    fs::current_path(started);
    // Shown again (restored, or unhidden): nothing more opens.
    EXPECT_EQ(named.windowShown(), std::nullopt);

    StartFile none(std::nullopt);
    EXPECT_EQ(none.windowShown(), std::nullopt);
    const fs::path absolute = started / "a" / "level.wad";
    EXPECT_EQ(StartFile(absolute).windowShown(), absolute);
}

}  // namespace
}  // namespace strview
