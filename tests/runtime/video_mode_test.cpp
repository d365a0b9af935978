// Video modes: the stored DEVMODE per device, the texts the page lists, Auto
// Configure, and the saver's switch and its undoing, against a stand-in
// system whose every switch is logged.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/video_mode.h"
#include "store/settings.h"
#include "tests/runtime/fake_video_modes.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

// Follows a video mode from its 156-byte record in the settings to the saver's switch and back.
// Records are kept by device name; SaverVideoMode::enter() compares them with the modes the system
// offers and switches, and leave() undoes what was switched. FakeVideoModes holds a current mode
// for each device and a log of switches, so tests can check both the result and the steps. A
// DisplayMode is written as bits per pixel, width, height and refresh, where a refresh of 0 or 1
// means the default.
constexpr DisplayMode kDesk{32, 1024, 768, 60};
constexpr DisplayMode k640x8{8, 640, 480, 60};
// With its refresh of 0, a switch to this mode is logged as 800x600x8@0.
constexpr DisplayMode k800x8{8, 800, 600, 0};

using VideoModeTest = StoreTest;

TEST(StoredMode, EncodesTheDevmodeFieldsAndReadsThemBack) {
    const DisplayMode m{16, 1280, 1024, 75};
    const auto bytes = encodeStoredMode(m);
    EXPECT_EQ(bytes[36] | bytes[37] << 8, 156);  // dmSize
    EXPECT_EQ(bytes[38] | bytes[39] << 8, 0);    // dmDriverExtra
    EXPECT_EQ(bytes[104], 16);                   // dmBitsPerPel
    // Fields are stored low byte first: 1280 is 0x0500, so byte 108 holds 0 and byte 109 holds 5.
    EXPECT_EQ(bytes[108] | bytes[109] << 8, 1280);
    EXPECT_EQ(bytes[112] | bytes[113] << 8, 1024);
    EXPECT_EQ(bytes[120], 75);
    EXPECT_EQ(decodeStoredMode(bytes), m);
}

TEST(StoredMode, RefusesDataNoDisplayCouldHave) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        void (*spoil)(Bytes&);
    };
    // Each case breaks one rule of a good record. The dmSize case claims 148 while the data still
    // has 156 bytes. In the height case, byte 114 is the third byte of the field at 112, so 480
    // becomes 480 + 65536 = 66016.
    const Case cases[] = {
        {"one byte short", [](Bytes& d) { d.pop_back(); }},
        {"one byte long", [](Bytes& d) { d.push_back(0); }},
        {"another dmSize", [](Bytes& d) { d[36] = 148; }},
        {"a depth of 7 bits", [](Bytes& d) { d[104] = 7; }},
        {"no width", [](Bytes& d) { d[108] = d[109] = 0; }},
        {"a height past 65535", [](Bytes& d) { d[114] = 1; }},
    };
    for (const Case& c : cases) {
        const auto good = encodeStoredMode({8, 640, 480, 0});
        // Copied into a vector so that a case can also change the length.
        Bytes data(good.begin(), good.end());
        c.spoil(data);
        EXPECT_FALSE(decodeStoredMode(data)) << c.what;
    }
}

TEST_F(VideoModeTest, StoredModesLiveUnderTheDeviceNameAndTheSingleDeviceHasOne) {
    EXPECT_FALSE(readStoredMode(""));
    ASSERT_TRUE(writeStoredMode("", k640x8));
    RegValue v;
    // Read past readStoredMode, straight from the store, to pin the value's name and type: the
    // empty device name is kept as Display1.
    ASSERT_EQ(store.getValue(RegRoot::CurrentUser, saverKeyPath(), "\\\\.\\Display1", v), kRegOk);
    EXPECT_EQ(v.type, kRegBinary);
    EXPECT_EQ(v.data.size(), 156u);
    EXPECT_EQ(readStoredMode("\\\\.\\DISPLAY1"), k640x8); // names compare without case, as in the registry
    ASSERT_TRUE(writeStoredMode("\\\\.\\DISPLAY2", k800x8));
    // Clearing the single device must leave the record of DISPLAY2 alone.
    EXPECT_TRUE(clearStoredMode(""));
    EXPECT_FALSE(readStoredMode(""));
    EXPECT_EQ(readStoredMode("\\\\.\\DISPLAY2"), k800x8);
    // A value of another type or size is no mode.
    SetSaverInt("\\\\.\\DISPLAY3", 8);
    EXPECT_FALSE(readStoredMode("\\\\.\\DISPLAY3"));
}

TEST(ModeText, RightAlignsTheColourCountByDepth) {
    struct Case {
        DisplayMode mode;
        const char* text;
    };
    // The padding goes with the depth, not with one common width: 256 and 65536 fill 8 places,
    // 32768 fills 9, 16777216 fills 10 and 4294967295 fills 11, while 16 gets no blanks. The count
    // for 32 bits is 2^32 - 1, the largest that fits in 32 bits.
    const Case cases[] = {
        {{32, 640, 480, 0}, " 4294967295 colors at 640x480 (default refresh)"},
        {{8, 800, 600, 60}, "     256 colors at 800x600 60Hz"},
        {{15, 800, 600, 72}, "    32768 colors at 800x600 72Hz"},
        {{16, 1024, 768, 1}, "   65536 colors at 1024x768 (default refresh)"},
        {{24, 1600, 1200, 85}, "  16777216 colors at 1600x1200 85Hz"},
        {{4, 640, 480, 0}, "16 colors at 640x480 (default refresh)"},
    };
    for (const Case& c : cases) EXPECT_EQ(modeText(c.mode), c.text);
    // The short text has neither the padding nor the refresh.
    EXPECT_EQ(shortModeText(colourCount(8), 800, 600), "256 colors at 800x600");
}

TEST(ModeLists, OneMonitorIsTheDefaultDisplayWithTheExclusiveModes) {
    FakeVideoModes one = FakeVideoModes::single({k640x8, kDesk}, kDesk);
    auto devices = listDisplayDevices(one);
    ASSERT_EQ(devices.size(), 1u);
    // The empty name is what the stored-mode functions take for the single device.
    EXPECT_EQ(devices[0].name, "");
    EXPECT_EQ(devices[0].description, "Default Display");
    EXPECT_EQ(listDisplayModes(one, "").size(), 2u);
    one.exclusiveThere = false; // no DirectDraw: no modes to choose
    EXPECT_TRUE(listDisplayModes(one, "").empty());

    FakeVideoModes two = FakeVideoModes::single({k640x8}, kDesk);
    // With more than one monitor the devices are listed under their own names, and the modes are
    // asked for by that name.
    two.monitors = 2;
    two.devices.push_back({{"\\\\.\\DISPLAY2", "Second"}, {k800x8, kDesk}, kDesk, kDesk});
    devices = listDisplayDevices(two);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].name, "\\\\.\\DISPLAY2");
    EXPECT_EQ(listDisplayModes(two, "\\\\.\\DISPLAY2").size(), 2u);
}

TEST_F(VideoModeTest, AutoConfigureStoresTheLastEightBitModeAtThePresentSize) {
    const DisplayMode at800{32, 800, 600, 60};
    // Two modes fit, 8 bits at 800x600 with 60 and 75 Hz; the others fail on depth or size. The
    // record is stored with refresh 0, so neither rate is pinned.
    FakeVideoModes f = FakeVideoModes::single(
        {{8, 800, 600, 60}, {16, 800, 600, 60}, {8, 800, 600, 75}, {8, 640, 480, 60}, at800}, at800);
    f.monitors = 2;
    // The second device has no 8-bit mode at its size: it keeps its setting.
    f.devices.push_back({{"\\\\.\\DISPLAY2", "Second"}, {{8, 640, 480, 60}, kDesk}, kDesk, kDesk});
    ASSERT_TRUE(writeStoredMode("\\\\.\\DISPLAY2", {16, 640, 480, 0}));
    // One of the two devices got a mode. DISPLAY2 stands at 1024x768 and has 8 bits at 640x480
    // alone, so its old record stays.
    EXPECT_EQ(autoConfigure256(f), 1);
    EXPECT_EQ(readStoredMode("\\\\.\\DISPLAY1"), (DisplayMode{8, 800, 600, 0}));
    EXPECT_EQ(readStoredMode("\\\\.\\DISPLAY2"), (DisplayMode{16, 640, 480, 0}));
}

// The saver's switch: when it happens and what it applies.
struct EnterCase {
    const char* what;
    const char* commandLine;
    // Compared with a screen 1024 wide, so 800 is not full screen.
    int clientWidth;
    // When false, no record is written and storedMode is ignored.
    bool stored;
    DisplayMode storedMode;
    bool exclusiveThere;
    SaverWindowPlace place;
    // The switches expected from enter() alone; the log is compared before leave() is called.
    std::vector<std::string> log;
};

TEST_F(VideoModeTest, TheSaverTakesOnlyAnOfferedStoredModeAndOnlyInFullScreen) {
    // Place and switch are decided apart: a full-screen saver with a stored mode gets ScreenSize
    // even when that mode is refused and the log stays empty, but Unchanged when nothing is
    // stored. A stored refresh of 1 matches the listed 60 Hz mode and is passed on as 0, while 85
    // has to be listed itself and is not.
    const EnterCase cases[] = {
        {"a full-screen saver takes the stored mode", "LUMIO.SCR /s", 1024, true, k640x8, true,
         SaverWindowPlace::ScreenSize, {"exclusive 640x480x8@60"}},
        {"a default refresh asks for the adapter's own", "LUMIO.SCR /s", 1024, true, {8, 640, 480, 1}, true,
         SaverWindowPlace::ScreenSize, {"exclusive 640x480x8@0"}},
        {"a preview never switches", "LUMIO.SCR /p 1234", 1024, true, k640x8, true, SaverWindowPlace::Unchanged, {}},
        {"/L anywhere is a preview", "LUMIO.SCR /s C:\\x/lfile.LUM", 1024, true, k640x8, true,
         SaverWindowPlace::Unchanged, {}},
        {"a window smaller than the screen", "LUMIO.SCR /s", 800, true, k640x8, true, SaverWindowPlace::Unchanged, {}},
        {"nothing stored", "LUMIO.SCR /s", 1024, false, {}, true, SaverWindowPlace::Unchanged, {}},
        {"a mode the screen does not list", "LUMIO.SCR /s", 1024, true, {8, 1600, 1200, 0}, true,
         SaverWindowPlace::ScreenSize, {}},
        {"a refresh the screen does not list", "LUMIO.SCR /s", 1024, true, {8, 640, 480, 85}, true,
         SaverWindowPlace::ScreenSize, {}},
        {"no DirectDraw", "LUMIO.SCR /s", 1024, true, k640x8, false, SaverWindowPlace::ScreenSize, {}},
    };
    for (const EnterCase& c : cases) {
        // Removes the record of the case before, which the "nothing stored" case would otherwise
        // find.
        clearStoredMode("");
        if (c.stored) {
            // Written raw, so modes the page would never store reach the saver too.
            const auto bytes = encodeStoredMode(c.storedMode);
            ASSERT_TRUE(CreateSaverKey() && SetSaverValue("\\\\.\\Display1", kRegBinary, bytes));
        }
        FakeVideoModes f = FakeVideoModes::single({k640x8, k800x8, kDesk}, kDesk);
        f.exclusiveThere = c.exclusiveThere;
        SaverVideoMode mode(f);
        EXPECT_EQ(mode.enter(c.commandLine, 7, {c.clientWidth, 768, 1024, 768}), c.place) << c.what;
        EXPECT_EQ(f.log, c.log) << c.what;
        EXPECT_EQ(mode.changed(), !c.log.empty()) << c.what;
        // leave() also succeeds when enter() switched nothing, so a caller need not ask changed()
        // first.
        EXPECT_TRUE(mode.leave());
        EXPECT_EQ(f.devices[0].current, kDesk) << c.what << ": the desktop's mode is back";
    }
}

TEST_F(VideoModeTest, AFailedSwitchLeavesNothingToUndo) {
    ASSERT_TRUE(writeStoredMode("", k640x8));
    FakeVideoModes f = FakeVideoModes::single({k640x8, kDesk}, kDesk);
    f.exclusiveSetFails = true;
    SaverVideoMode mode(f);
    mode.enter("LUMIO.SCR /s", 7, {1024, 768, 1024, 768});
    EXPECT_FALSE(mode.changed());
    // Once per run: no second try.
    mode.enter("LUMIO.SCR /s", 7, {1024, 768, 1024, 768});
    mode.leave();
    // A single entry proves two things: the second enter() did not try again, and leave() undid
    // nothing.
    EXPECT_EQ(f.log, (std::vector<std::string>{"exclusive 640x480x8@60"}));
}

TEST_F(VideoModeTest, WithSeveralMonitorsEachDeviceTakesItsOwnModeAndOnlyThoseGoBack) {
    FakeVideoModes f = FakeVideoModes::single({k640x8, kDesk}, kDesk);
    f.monitors = 3;
    f.devices.push_back({{"\\\\.\\DISPLAY2", "Second"}, {k800x8, kDesk}, kDesk, kDesk});
    f.devices.push_back({{"\\\\.\\DISPLAY3", "Third"}, {kDesk}, kDesk, kDesk});
    ASSERT_TRUE(writeStoredMode("\\\\.\\DISPLAY2", k800x8));
    ASSERT_TRUE(writeStoredMode("\\\\.\\DISPLAY3", k640x8)); // not one of its modes
    SaverVideoMode mode(f);
    // The window spans three screens side by side, 3 x 1024 = 3072, and so is placed on the
    // virtual screen.
    EXPECT_EQ(mode.enter("LUMIO.SCR /s", 7, {3072, 768, 3072, 768}), SaverWindowPlace::VirtualScreen);
    EXPECT_TRUE(mode.changed());
    EXPECT_EQ(f.devices[1].current, k800x8);
    // DISPLAY3 has a record, but 640x480x8 is not in its list, so it keeps the desktop's mode
    // without an attempt in the log.
    EXPECT_EQ(f.devices[2].current, kDesk);
    // A second erase of the same window does not switch again.
    EXPECT_EQ(mode.enter("LUMIO.SCR /s", 7, {3072, 768, 3072, 768}), SaverWindowPlace::Unchanged);
    mode.leave();
    mode.leave();
    // Two calls of leave() give one reset, and just for the device that was switched; the first
    // device had nothing stored and DISPLAY3 was refused.
    EXPECT_EQ(f.log, (std::vector<std::string>{"change \\\\.\\DISPLAY2 800x600x8@0", "reset \\\\.\\DISPLAY2"}));
    EXPECT_EQ(f.devices[1].current, kDesk);
}

} // namespace
} // namespace lumio
