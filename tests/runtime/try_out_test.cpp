// A display file tried out as "Testing Current Settings": one at a time, and
// what a killed try-out leaves is undone by the next start.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "runtime/saver_start.h"
#include "store/display.h"
#include "store/settings.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

class TryOut : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Display mine;
        addModule(mine.modules, kKindStar);
        ASSERT_TRUE(SaveDisplayFile("Mine", tmp.path(), mine));
        file = tmp.path("Mine.LUM");
        Display before;
        addModule(before.modules, kKindBezier);
        ASSERT_TRUE(SaveDisplay("Before", before));
        SetSaverString(kActiveValue, "Before");
    }
    static std::string active() { return GetSaverString(kActiveValue).value_or("(none)"); }
    static bool recordKept() { return GetSaverString(kActiveBeforeTestValue).has_value(); }
    void expectAsBefore() {
        EXPECT_EQ(active(), "Before");
        EXPECT_FALSE(DisplayFileExists(kTestingDisplay));
        EXPECT_FALSE(recordKept());
    }
    std::string file;
};

TEST_F(TryOut, ASecondTryOutIsRefusedWhileOneRunsAndActiveComesBackOnce) {
    TestDisplayInstall first, second;
    ASSERT_EQ(first.install(file), TestDisplayInstall::Result::Installed);
    EXPECT_EQ(active(), "Testing Current Settings");
    EXPECT_TRUE(recordKept());
    EXPECT_EQ(second.install(file), TestDisplayInstall::Result::Busy);
    EXPECT_FALSE(second.loaded());
    second.restore(); // refused: nothing of its own to undo
    EXPECT_EQ(active(), "Testing Current Settings");
    EXPECT_TRUE(DisplayFileExists(kTestingDisplay));

    first.restore();
    expectAsBefore();
    first.restore(); // a second end changes nothing
    expectAsBefore();
    // Free again: the next try-out goes ahead.
    ASSERT_EQ(second.install(file), TestDisplayInstall::Result::Installed);
    second.restore();
    expectAsBefore();
}

// The configuration pages' test saves the display being edited instead, by
// the same rules: one try-out at a time, "Active" back at its end.
TEST_F(TryOut, TheEditedDisplayIsTriedOutLikeAFile) {
    Display edited;
    addModule(edited.modules, kKindWave);
    TestDisplayInstall pages, saver;
    ASSERT_EQ(pages.installDisplay(edited), TestDisplayInstall::Result::Installed);
    EXPECT_EQ(active(), "Testing Current Settings");
    Display shown;
    ASSERT_EQ(LoadDisplayFile(kTestingDisplay, shown), 1);
    EXPECT_NE(shown.modules.first(kKindWave), nullptr);
    EXPECT_EQ(saver.install(file), TestDisplayInstall::Result::Busy);
    pages.restore();
    expectAsBefore();
}

TEST_F(TryOut, ALiveTryOutIsNeverHealed) {
    TestDisplayInstall running;
    ASSERT_EQ(running.install(file), TestDisplayInstall::Result::Installed);
    EXPECT_FALSE(healStaleTestDisplay());
    EXPECT_EQ(active(), "Testing Current Settings");
    EXPECT_TRUE(DisplayFileExists(kTestingDisplay));
}

// A try-out killed at any point of its install or its end leaves one of
// these; the next start puts "Active" back and removes the test display.
TEST_F(TryOut, WhatAKilledTryOutLeftIsUndoneByTheNextStart) {
    struct Left {
        const char* what;
        bool testFile;
        bool activeChanged;
    };
    const Left cases[] = {
        {"killed after keeping the record", false, false},
        {"killed after copying the file", true, false},
        {"killed while it ran", true, true},
        {"killed in its end, \"Active\" already back", true, false},
        {"killed in its end, the file already gone", false, false},
    };
    for (const Left& c : cases) {
        SCOPED_TRACE(c.what);
        SetSaverString(kActiveValue, "Before");
        SetSaverString(kActiveBeforeTestValue, "Before");
        if (c.testFile) {
            ASSERT_TRUE(copyFile(file, DisplayPath(kTestingDisplay)));
        }
        if (c.activeChanged) SetSaverString(kActiveValue, kTestingDisplay);
        EXPECT_TRUE(healStaleTestDisplay());
        expectAsBefore();
        EXPECT_FALSE(healStaleTestDisplay()) << "healed twice";
    }
    // Nothing left: nothing changes, also a display someone else made active.
    SetSaverString(kActiveValue, "Mine");
    EXPECT_FALSE(healStaleTestDisplay());
    EXPECT_EQ(active(), "Mine");
}

// A try-out of a machine where "Active" was never set leaves it empty again.
TEST_F(TryOut, AnActiveThatWasEmptyComesBackEmpty) {
    SetSaverString(kActiveValue, "");
    {
        TestDisplayInstall test;
        ASSERT_EQ(test.install(file), TestDisplayInstall::Result::Installed);
    }
    EXPECT_EQ(active(), "");
    EXPECT_FALSE(recordKept());
}

TEST_F(TryOut, AFileThatCannotBeInstalledLeavesEverythingAsItWas) {
    TestDisplayInstall test;
    EXPECT_EQ(test.install(tmp.path("none.LUM")), TestDisplayInstall::Result::Failed);
    expectAsBefore();
    // The lock went with the failure: another try-out may start.
    TestDisplayInstall next;
    EXPECT_EQ(next.install(file), TestDisplayInstall::Result::Installed);
}

} // namespace
} // namespace lumio
