// The interactive preview window's decisions over a stand-in window: its
// opening and placement, the saver restart after a resize, keys, the menu,
// and the frame's hit test.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "store/settings.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

// Stands in for the preview's window and writes each command it gets into a log, so the tests can
// check the order of the calls. A test sets current to play the user moving the window;
// applyPlacement() sets it as the preview would.
class FakeWindow final : public PreviewWindowView {
public:
    // The block is a view of the fixture's memory, so this copy sees the reload request at the
    // moment the session raises it.
    explicit FakeWindow(SharedBlock block) : block_(block) {}
    std::vector<std::string> log;
    WindowPlacement current;
    std::vector<ScreenRect> screens{{0, 0, 1024, 768}};
    bool makeable = true;

    bool create() override {
        // What the new saver will find once the window is there.
        log.push_back(std::string("create preview=") + (fileExists(DisplayPath(kPreviewDisplay)) ? "written" : "none") +
                      " request=" + std::to_string(block_.reloadPreviewRequest()));
        return makeable;
    }
    void destroy() override { log.push_back("destroy"); }
    // An arbitrary number that turns up again in the host's log as "preview 900", proving that the
    // saver was started in this window.
    PreviewPlace place() override { return 900; }
    WindowPlacement placement() override { return current; }
    void applyPlacement(const WindowPlacement& p) override {
        current = p;
        log.push_back("place " + std::to_string(p.showCommand));
    }
    void show(uint32_t command) override { log.push_back("show " + std::to_string(command)); }
    void setTopMost(bool on) override { log.push_back(on ? "top" : "not top"); }
    std::vector<ScreenRect> monitors() override { return screens; }
    void closeSaverChild() override { log.push_back("close child"); }
    void disableSaverChild() override { log.push_back("disable child"); }
    void sendKeyToSaver(bool down, uint32_t key, uint64_t) override {
        log.push_back((down ? "key down " : "key up ") + std::to_string(key));
    }
    void update() override {}
    // A docked view has its place decided elsewhere, so the preview must neither read nor write a
    // placement for it.
    bool keepsPlacement() const override { return !docked; }
    bool docked = false;

private:
    SharedBlock block_;
};

class InteractivePreviewTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The window and the timer have to be attached before open(), and the session must exist
        // before that, so the base class goes first.
        preview().attach(&window, &restartTimer);
    }
    void TearDown() override {
        // Detached while the session still exists, because the base class destroys it and the
        // preview with it.
        preview().attach(nullptr, nullptr);
        ConfigTest::TearDown();
    }
    InteractivePreview& preview() { return session->interactivePreview(); }
    FakeWindow window{block};
    FakeTimer restartTimer;
};

TEST_F(InteractivePreviewTest, OpensOnAFreshPreviewWhereItWasLeft) {
    ASSERT_TRUE(preview().open());
    EXPECT_TRUE(preview().isOpen());
    EXPECT_TRUE(session->previewsListening());
    // The log shows the order that matters: the preview display is written and the reload request
    // raised before the window is made, so the saver finds both. No placement is kept yet, so the
    // window is just shown.
    EXPECT_EQ(window.log, (std::vector<std::string>{"create preview=written request=1", "show 1"}));
    // As if the user had moved the window; close() asks for the placement and keeps it for the
    // next open().
    window.current.normal = {100, 120, 500, 420};
    preview().close();
    EXPECT_FALSE(preview().isOpen());
    EXPECT_EQ(readPreviewPlacement()->normal, (ScreenRect{100, 120, 500, 420}));
    window.log.clear();
    ASSERT_TRUE(preview().open());
    EXPECT_EQ(window.log[1], "place 1");
    EXPECT_EQ(window.current.normal, (ScreenRect{100, 120, 500, 420}));
    EXPECT_FALSE(preview().maximised());
}

TEST_F(InteractivePreviewTest, AKeptPlacementThatCannotBeShownGivesTheStartRectangle) {
    struct Case {
        const char* what;
        WindowPlacement kept;
        const char* shown;
        bool maximised;
    };
    // The screen is 1024 by 768, so a left edge at 1010 leaves only 14 pixels in view, too few to
    // get hold of. The second number is the Windows show command: 1 normal, 2 minimised, 3
    // maximised. A placement kept minimised is used, but opened as 1, so the window cannot come up
    // out of sight.
    const Case cases[] = {
        {"off every screen", {0, 1, 0, 0, 0, 0, {3000, 3000, 3300, 3300}}, "show 1", false},
        {"barely on the screen's edge", {0, 1, 0, 0, 0, 0, {1010, 10, 1310, 310}}, "show 1", false},
        {"kept minimised", {0, 2, 0, 0, 0, 0, {10, 10, 310, 310}}, "place 1", false},
        {"kept maximised", {0, 3, 0, 0, 0, 0, {10, 10, 310, 310}}, "place 3", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writePreviewPlacement(c.kept));
        window.log.clear();
        ASSERT_TRUE(preview().open());
        EXPECT_EQ(window.log.at(1), c.shown) << c.what;
        EXPECT_EQ(preview().maximised(), c.maximised) << c.what;
        window.current = c.kept;
        preview().close();
    }
    // Damaged values are no placement.
    SetSaverValue("PreviewPos", kRegBinary, std::vector<uint8_t>(40, 1));
    // An encoded placement takes 44 bytes and begins with that length; forty bytes of 1 match
    // neither.
    EXPECT_FALSE(readPreviewPlacement());
    WindowPlacement inside;
    // The right and bottom edges lie before the left and top ones, so there is no rectangle to
    // show.
    inside.normal = {300, 300, 0, 0};
    writePreviewPlacement(inside);
    EXPECT_FALSE(readPreviewPlacement());
    // Edges so far apart that their distance does not fit 32 bits.
    inside.normal = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    writePreviewPlacement(inside);
    EXPECT_FALSE(readPreviewPlacement());
}

TEST_F(InteractivePreviewTest, ADockedViewNeitherReadsNorKeepsAPlacement) {
    // Kept as maximised, so reading it by mistake would show up as "place 3" and as a maximised
    // preview.
    const WindowPlacement kept{0, 3, 0, 0, 0, 0, {10, 10, 310, 310}};
    ASSERT_TRUE(writePreviewPlacement(kept));
    window.docked = true;
    ASSERT_TRUE(preview().open());
    EXPECT_EQ(window.log.at(1), "show 1");
    EXPECT_FALSE(preview().maximised());
    // Differs from the kept rectangle, so a write by close() would be noticed.
    window.current.normal = {100, 120, 500, 420};
    preview().close();
    EXPECT_EQ(readPreviewPlacement(), kept);
    // Nor does it make one where there was none.
    settingsStore().deleteValue(RegRoot::CurrentUser, saverKeyPath(), "PreviewPos");
    ASSERT_TRUE(preview().open());
    preview().close();
    EXPECT_FALSE(readPreviewPlacement());
}

TEST_F(InteractivePreviewTest, AResizeRestartsTheSaverFittingTheWindow) {
    ASSERT_TRUE(preview().open());
    window.log.clear();
    // A resize only closes the running saver and arms the timer; the new saver is started when the
    // timer fires.
    preview().sized();
    EXPECT_EQ(window.log, (std::vector<std::string>{"close child"}));
    EXPECT_EQ(restartTimer.armed, 200u);
    // Lowered as if a saver had answered it, so the 1 seen below must come from the restart.
    block.setReloadPreviewRequest(0);
    preview().restartTimerFired();
    EXPECT_FALSE(restartTimer.armed);
    EXPECT_TRUE(host.logged("preview 900 active=" + active()));
    EXPECT_EQ(block.reloadPreviewRequest(), 1);
    EXPECT_EQ(window.log.back(), "disable child");
}

TEST_F(InteractivePreviewTest, EscapeRestoresAMaximisedWindowAndOtherKeysGoToTheSaver) {
    ASSERT_TRUE(preview().open());
    struct Case {
        bool maximised, down;
        uint32_t key;
        const char* logged; // nullptr: nothing
    };
    // While maximised, Escape is kept from the saver: its press does nothing and its release
    // restores the window. In a normal window the press goes to the saver and the release is
    // dropped. Other keys pass through in both states, logged in decimal: 0x70 is 112 and 'S' is
    // 83.
    const Case cases[] = {
        {false, true, kEscapeKey, "key down 27"}, {false, false, kEscapeKey, nullptr},
        {true, true, kEscapeKey, nullptr},        {true, false, kEscapeKey, "show 1"},
        {true, true, 0x70, "key down 112"},       {false, false, 'S', "key up 83"},
    };
    for (const Case& c : cases) {
        // The menu puts the window into the state the case needs; the log is cleared afterwards so
        // that it holds the key's effect alone.
        preview().menu(c.maximised ? PreviewMenuItem::Maximize : PreviewMenuItem::Restore);
        window.log.clear();
        preview().key(c.down, c.key, 0);
        if (c.logged) {
            EXPECT_EQ(window.log, std::vector<std::string>{c.logged}) << c.key << c.down << c.maximised;
        } else {
            EXPECT_TRUE(window.log.empty()) << c.key << c.down << c.maximised;
        }
    }
    EXPECT_FALSE(preview().maximised());
}

TEST_F(InteractivePreviewTest, TheMenu) {
    ASSERT_TRUE(preview().open());
    window.log.clear();
    preview().menu(PreviewMenuItem::AlwaysOnTop);
    EXPECT_TRUE(preview().onTop());
    preview().menu(PreviewMenuItem::AlwaysOnTop);
    preview().menu(PreviewMenuItem::FrameRate);
    // Choosing Always on Top twice switches it on and off again. Frame Rate does nothing to the
    // window: it sends the saver a press of Escape, key 27.
    EXPECT_EQ(window.log, (std::vector<std::string>{"top", "not top", "key down 27"}));
    preview().menu(PreviewMenuItem::Close);
    EXPECT_FALSE(preview().isOpen());
    EXPECT_EQ(window.log.back(), "destroy");
    EXPECT_STREQ(previewMenuText(kPreviewMenu[3]), "Always on Top");
}

TEST_F(InteractivePreviewTest, TheSheetsEndClosesIt) {
    ASSERT_TRUE(preview().open());
    window.current.normal = {5, 5, 205, 205};
    // Ending the session closes an open preview as its own menu would, placement included.
    session->end(true);
    EXPECT_EQ(window.log.back(), "destroy");
    EXPECT_TRUE(readPreviewPlacement());
}

TEST_F(InteractivePreviewTest, AWindowThatCannotBeMadeLeavesItClosed) {
    window.makeable = false;
    EXPECT_FALSE(preview().open());
    EXPECT_FALSE(preview().isOpen());
    preview().close();
    // The one line is the attempt to create the window. Nothing is shown after it fails, and
    // close() on a preview that is not open destroys nothing.
    EXPECT_EQ(window.log.size(), 1u);
}

TEST(PreviewFrame, TheBandResizesAndThePictureDrags) {
    struct Case {
        bool ownFrame, client;
        int x, y;
        FrameHit hit;
    };
    // The window is 300 by 300. A point in the picture counts as the caption, so the window can be
    // dragged by it. Outside the picture a system frame is left to the default handling, while the
    // preview's own frame is divided by nearness to the edges: (290, 150) is 10 from the right and
    // gives Right, and (5, 5) is near two edges and gives the corner.
    const Case cases[] = {
        {true, true, 150, 150, FrameHit::Caption},   {false, true, 150, 150, FrameHit::Caption},
        {false, false, 2, 2, FrameHit::Default},     {true, false, 3, 150, FrameHit::Left},
        {true, false, 290, 150, FrameHit::Right},    {true, false, 150, 5, FrameHit::Top},
        {true, false, 5, 5, FrameHit::TopLeft},      {true, false, 295, 2, FrameHit::TopRight},
        {true, false, 150, 299, FrameHit::Bottom},   {true, false, 1, 290, FrameHit::BottomLeft},
        {true, false, 299, 299, FrameHit::BottomRight}, {true, false, 150, 150, FrameHit::Nowhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewFrameHit(c.ownFrame, c.client, c.x, c.y, 300, 300), c.hit) << c.x << "," << c.y;
    EXPECT_TRUE(previewUsesSystemFrame(8));
    EXPECT_FALSE(previewUsesSystemFrame(16));
}

TEST(PreviewPlacement, RoundTripsAsAWindowPlacement) {
    // Each number differs from its neighbours where it can, and some are negative, so swapped
    // fields or a lost sign would fail the round trip.
    const WindowPlacement p{2, 3, -1, -1, -8, -8, {-200, 10, 140, 300}};
    const auto bytes = encodePlacement(p);
    // The record begins with its own length, 44. The show command comes after two fields of four
    // bytes, so its low byte is at 8.
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(decodePlacement(bytes), p);
    // The second screen lies to the left of the first and has negative coordinates. The window
    // reaches from -200 to 140 and so touches both.
    const std::vector<ScreenRect> two{{0, 0, 1024, 768}, {-1280, 0, 0, 1024}};
    EXPECT_TRUE(placementOnScreen(p, two));
    EXPECT_FALSE(placementOnScreen(p, std::vector<ScreenRect>{{2000, 0, 3000, 768}}));
}

} // namespace
} // namespace lumio::config
