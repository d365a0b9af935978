/*
 * Checks how the saver's options and folders pass through the settings store: typed writes,
 * range-checked reads, and defaults for what is missing or does not fit. The tests reach the
 * fixture's store both directly and through the free functions, so a value written one way can be
 * checked the other way. Single values need the saver's key, so tests that set them call
 * CreateSaverKey first, while WriteOptions and SettingsFolder work without that call.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "store/options.h"
#include "store/settings.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

using OptionsTest = StoreTest;
constexpr RegRoot HKCU = RegRoot::CurrentUser;

TEST_F(OptionsTest, SaverValuesNeedTheKeyAndRefuseWhatDoesNotFit) {
    EXPECT_FALSE(SetSaverString("Active", "x")) << "no key yet";
    ASSERT_TRUE(CreateSaverKey());
    ASSERT_TRUE(SetSaverString("Active", "[D] Bezier"));
    EXPECT_EQ(GetSaverString("Active"), "[D] Bezier");
    EXPECT_EQ(GetSaverString("Active", 5), std::nullopt) << "too long for its field";

    // Filled with ones so that clearing shows: the value takes four bytes, so a zero in buf[4] can
    // only come from the buffer being zeroed.
    uint8_t buf[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t type = 0;
    ASSERT_TRUE(SetSaverInt("Priority", 64));
    ASSERT_TRUE(GetSaverValue("Priority", &type, buf));
    EXPECT_EQ(type, kRegBinary);
    EXPECT_EQ(buf[0], 64);
    EXPECT_EQ(buf[4], 0) << "buffer zeroed first";
    // Two bytes cannot hold the four-byte value, and the read fails instead of cutting it short.
    uint8_t small[2];
    EXPECT_FALSE(GetSaverValue("Priority", &type, small));
    ASSERT_TRUE(SetSaverValue("Priority", kRegBinary, {}));
    EXPECT_EQ(GetSaverInt("Priority"), std::nullopt) << "empty data deletes";
}

TEST_F(OptionsTest, ReadKeepsDefaultsForMissingAndOutOfRangeValues) {
    CreateSaverKey();
    SetSaverInt("BlankTimeout", 30);
    SetSaverInt("ShowName", 500);     // beyond 0..120
    SetSaverInt("Priority", 77);      // not a priority class
    SetSaverInt("HomingRate", 5, kRegDword); // any type with 4 bytes
    SetSaverInt("Speed", 12, kRegDword);
    store.createKey(RegRoot::LocalMachine, kWinlogonKeyPath);
    store.writeString(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod", "15");
    Options o;
    o.slowCpu = 0; // a value the read resets before reading
    // Neither stored nor default: the stored 500 is refused, and the result must be the default 0,
    // not this leftover 9.
    o.showName = 9;
    ReadOptions(o);
    EXPECT_EQ(o.blankTimeout, 30);
    EXPECT_EQ(o.showName, 0);
    EXPECT_EQ(o.priority, 64);
    EXPECT_EQ(o.homingRate, 5);
    EXPECT_EQ(o.slowCpu, 1);
    EXPECT_EQ(o.speed, 12);
    EXPECT_EQ(o.gracePeriod, 15);
    EXPECT_EQ(o.captureScale, 100);
}

TEST_F(OptionsTest, MissingSpeedComesFromTheProcessorClock) {
    CreateSaverKey();
    struct Case {
        // The pairs sit on both sides of each step: 200 and 201, 233 and 234, 300 and 301.
        uint32_t mhz;
        int32_t speed;
    } cases[] = {{0, 0}, {200, 0}, {201, 3}, {233, 3}, {234, 5}, {300, 5}, {301, 6}};
    for (const Case& c : cases) EXPECT_EQ(defaultAnimationSpeed(c.mhz), c.speed) << c.mhz;
    // Static, so that the probe can read it without a capture. 220 lies between 201 and 233, which
    // gives speed 3.
    static uint32_t mhz = 0;
    mhz = 220;
    setProcessorMhzProbe([] { return mhz; });
    Options o;
    ReadOptions(o);
    EXPECT_EQ(o.speed, 3);
    // The probe outlives the test, so it is taken out again for the tests that follow.
    setProcessorMhzProbe(nullptr);
}

TEST_F(OptionsTest, WriteStoresTheTypesAndReadsBack) {
    Options o;
    o.blankTimeout = 12;
    o.durationMod = -20;
    o.speed = 7;
    o.gracePeriod = 30;
    WriteOptions(o);
    RegValue v;
    ASSERT_EQ(store.getValue(HKCU, saverKeyPath(), "DurationMod", v), kRegOk);
    EXPECT_EQ(v.type, kRegBinary);
    ASSERT_EQ(store.getValue(HKCU, saverKeyPath(), "Speed", v), kRegOk);
    EXPECT_EQ(v.type, kRegDword);
    ASSERT_EQ(store.getValue(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod", v), kRegOk);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{'3', '0', 0})) << "decimal with its terminating zero";
    Options back;
    ReadOptions(back);
    EXPECT_EQ(back.blankTimeout, 12);
    EXPECT_EQ(back.durationMod, -20);
    EXPECT_EQ(back.speed, 7);
    EXPECT_EQ(back.gracePeriod, 30);
}

TEST_F(OptionsTest, MissingFoldersGetDefaultsThatAreWrittenBack) {
    const std::string saved = SettingsFolder();
    EXPECT_EQ(saved, tmp.path("data") + "/lumio/Saved");
    EXPECT_TRUE(folderExists(saved));
    // The default is stored as well as returned, so later calls find a value.
    EXPECT_EQ(GetSaverString("LumioSav"), saved);
    EXPECT_EQ(PlugInFolder(), tmp.path("data") + "/lumio/PlugIns");
    EXPECT_EQ(GetSaverString("PlugInDir"), PlugInFolder());
    EXPECT_FALSE(SaverKeyExistedAtStart()) << "the key was created by this run";
    // A value that is there wins over the default.
    SetSaverString("LumioSav", tmp.path("elsewhere"));
    EXPECT_EQ(SettingsFolder(), tmp.path("elsewhere"));
}

} // namespace
} // namespace lumio
