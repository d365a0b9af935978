// The Video Mode page over a stand-in system: what it lists and selects, and
// what Set, Clear, Test and Auto Configure store.
#include <gtest/gtest.h>

#include <optional>

#include "config/video_mode_page.h"
#include "tests/config/config_fixture.h"
#include "tests/runtime/fake_video_modes.h"

namespace lumio::config {
namespace {

// The fields are bits per pixel, width, height and refresh rate; a rate of 0 stands for the
// default refresh.
constexpr DisplayMode kDesk{32, 800, 600, 60};

class VideoModePageTest : public ConfigTest {
protected:
    void SetUp() override {
        // The page is built on the session, so the base fixture has to be set up first and, in
        // TearDown(), taken down last.
        ConfigTest::SetUp();
        page.emplace(*session, system);
    }
    void TearDown() override {
        page.reset();
        ConfigTest::TearDown();
    }
    // The tests choose modes by their place in this list: 1 and 2 differ only in the refresh rate,
    // and 4 is the desktop's mode.
    FakeVideoModes system = FakeVideoModes::single(
        {{8, 640, 480, 60}, {8, 800, 600, 60}, {8, 800, 600, 0}, {16, 800, 600, 60}, kDesk}, kDesk);
    std::optional<VideoModePage> page;
};

TEST_F(VideoModePageTest, WithoutDirectDrawThePageOnlySaysWhy) {
    // The switch has to be set before init(), which is where the page finds out what the system
    // can do.
    system.exclusiveThere = false;
    page->init(1);
    EXPECT_FALSE(page->available());
    EXPECT_TRUE(page->notice().starts_with("PLEASE NOTE: On the fly resolution changing is not supported"));
    EXPECT_TRUE(page->notice().ends_with(std::string(kDirectXDownloadAddress)));
    EXPECT_TRUE(page->modes().empty());
}

TEST_F(VideoModePageTest, TheListStartsOnTheStoredModeOrElseOnTheDesktops) {
    page->init(1);
    ASSERT_TRUE(page->available());
    ASSERT_EQ(page->devices().size(), 1u);
    EXPECT_EQ(page->devices()[0].description, "Default Display");
    EXPECT_EQ(page->modeTexts()[0], "     256 colors at 640x480 60Hz");
    EXPECT_EQ(page->desktopModeText(), " 4294967295 colors at 800x600 60Hz");
    // Nothing is stored yet, so the selection falls on the entry equal to kDesk.
    EXPECT_EQ(page->selectedMode(), 4u);
    EXPECT_EQ(page->runModeText(), "Default");

    writeStoredMode("", {8, 800, 600, 0});
    page->chooseDevice(0);
    // Entry 2 and not 1: the refresh rate takes part in the match, and the stored rate is 0.
    EXPECT_EQ(page->selectedMode(), 2u);
    EXPECT_EQ(page->runModeText(), "     256 colors at 800x600 (default refresh)");
}

TEST_F(VideoModePageTest, SetAndClearStoreTheDevicesMode) {
    page->init(1);
    page->chooseMode(1);
    page->set();
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 800, 600, 60}));
    EXPECT_EQ(page->runModeText(), "     256 colors at 800x600 60Hz");
    page->chooseMode(99); // no such entry: the choice stays
    EXPECT_EQ(page->selectedMode(), 1u);
    page->clear();
    EXPECT_FALSE(readStoredMode(""));
    EXPECT_EQ(page->runModeText(), "Default");
}

TEST_F(VideoModePageTest, ATestPutsBackTheModeStoredBeforeItAndKeepsOneWhenNoneWas) {
    page->init(1);
    // None stored before: the tested mode stays.
    page->chooseMode(0);
    page->test();
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 640, 480, 60}));
    EXPECT_TRUE(host.logged("full screen active=Testing Current Settings"));
    // The page learns of the end through the session: activated() sees the ended process and
    // finishes the test.
    host.processes.back()->ended = true;
    session->activated();
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 640, 480, 60}));

    // One stored before: back once the test has ended, also after two tests.
    page->chooseMode(3);
    // The mode the first half left in the store, 640x480 at 60 Hz, now serves as the one stored
    // before.
    page->test();
    page->chooseMode(1);
    // This second test starts while the first is still running. The mode to put back must remain
    // the 640x480 one and not become entry 3, which the first test has just stored.
    page->test();
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 800, 600, 60}));
    for (auto& p : host.processes) p->ended = true;
    session->activated();
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 640, 480, 60}));
}

TEST_F(VideoModePageTest, AutoConfigureStoresTheEightBitModeAtTheDesktopsSize) {
    page->init(1);
    page->autoConfigure();
    // Two entries have 8 bits at the desktop's 800x600; the one with the default refresh is taken,
    // not the 60 Hz one.
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 800, 600, 0}));
    EXPECT_EQ(page->selectedMode(), 2u);
    // No refresh rate is passed in, so the new text has no Hz part.
    page->desktopChanged(8, 640, 480);
    EXPECT_EQ(page->desktopModeText(), "256 colors at 640x480");
}

TEST_F(VideoModePageTest, EachDeviceOfSeveralKeepsItsOwnMode) {
    system.monitors = 2;
    // Added before init() so that the page lists it. Its two modes, against five on the first
    // device, show that chooseDevice() swaps the list.
    system.devices.push_back({{"\\\\.\\DISPLAY2", "Second Adapter"}, {{8, 1024, 768, 0}, kDesk}, kDesk, kDesk});
    page->init(1);
    ASSERT_EQ(page->devices().size(), 2u);
    page->chooseDevice(1);
    EXPECT_EQ(page->modes().size(), 2u);
    page->chooseMode(0);
    page->set();
    EXPECT_EQ(readStoredMode("\\\\.\\DISPLAY2"), (DisplayMode{8, 1024, 768, 0}));
    EXPECT_FALSE(readStoredMode("\\\\.\\DISPLAY1"));
}

} // namespace
} // namespace lumio::config
