// One run of the configuration: its start and end (OK writes the options,
// Cancel puts back everything the pages wrote), the edited display, the
// full-screen test and the preview channels.
#include <gtest/gtest.h>

#include <map>

#include "modules/random.h"
#include "platform/files.h"
#include "runtime/video_mode.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

// Every value of the saver's key and the grace period, as one comparable map.
std::map<std::string, std::pair<uint32_t, std::vector<uint8_t>>> settingsNow(SettingsStore& s) {
    std::map<std::string, std::pair<uint32_t, std::vector<uint8_t>>> out;
    // The type is kept beside the bytes, so the same bytes written back under another type still
    // count as a difference.
    for (const std::string& name : s.valueNames(RegRoot::CurrentUser, saverKeyPath())) {
        RegValue v;
        s.getValue(RegRoot::CurrentUser, saverKeyPath(), name, v);
        out[name] = {v.type, v.data};
    }
    RegValue grace;
    // The grace period sits under the machine-wide Winlogon key, which the loop above does not
    // read. It gets an entry only when the read succeeds, so a value absent before and present
    // afterwards makes two maps differ.
    if (s.getValue(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod", grace) == kRegOk)
        out["(grace)"] = {grace.type, grace.data};
    return out;
}

TEST_F(ConfigTest, TheStartListsTheDisplaysAndCountsItselfAsABlockUser) {
    EXPECT_TRUE(session->displays().contains("[D] Bezier"));
    EXPECT_TRUE(session->displays().contains("[R] Saved Sound Settings"));
    EXPECT_EQ(session->displays().selected(), active());
    EXPECT_EQ(session->editedName(), active());
    // The test body has no begin(): the session comes already started from the fixture, and the
    // one user counted here is the one end() takes away below.
    EXPECT_EQ(block.blockUserCount(), 1);
    EXPECT_TRUE(configurationMode());
    EXPECT_EQ(session->caption(), "The Iridescent Screen Saver v2000.1101");
    // The caption follows the block while the session runs. Each part of the version is padded to
    // four digits: 2 becomes 0002 and 17 becomes 0017.
    block.setCompanionVersionMajor(2);
    block.setCompanionVersionMinor(17);
    EXPECT_EQ(session->caption(), "The Iridescent Screen Saver v2000.1101 w/Auralis Pro v0002.0017");
    session->end(true);
    EXPECT_EQ(block.blockUserCount(), 0);
    EXPECT_FALSE(configurationMode());
}

TEST_F(ConfigTest, WithoutASharedBlockThereIsNothingToConfigure) {
    ConfigSession none(host, SharedBlock{}, display);
    EXPECT_FALSE(none.begin());
}

TEST_F(ConfigTest, OkWritesTheOptionsEvenWhenNothingChanged) {
    store.deleteValue(RegRoot::CurrentUser, saverKeyPath(), "CaptureTile");
    // A negative number also checks that the sign survives the way into the store and back.
    session->options().durationMod = -7;
    session->end(true);
    EXPECT_EQ(GetSaverInt("CaptureTile"), 0);
    EXPECT_EQ(GetSaverInt("DurationMod"), -7);
}

TEST_F(ConfigTest, CancelPutsBackEverySettingThePagesWrote) {
    SetSaverString("Exception", "kept"); // not the pages': stays as it is
    // Taken after "Exception" is written, so that value is part of the state expected at the end:
    // a cancel that wiped the whole key would fail the last comparison.
    const auto before = settingsNow(store);
    ASSERT_FALSE(GetSaverInt("Preview")) << "a first start has written no options yet";
    // A display chosen, the options written for a quick preview, modes stored.
    ASSERT_TRUE(session->selectListedDisplay("[D] Star"));
    session->options().blankTimeout = 5;
    session->options().gracePeriod = 30;
    WriteOptions(session->options());
    writeStoredMode("", {8, 640, 480, 0});
    writeStoredMode("\\\\.\\DISPLAY2", {8, 800, 600, 0});
    // Without a real difference at this point the final comparison would pass even if end(false)
    // did nothing.
    ASSERT_NE(settingsNow(store), before);
    session->end(false);
    EXPECT_EQ(settingsNow(store), before);
}

TEST_F(ConfigTest, CancelKeepsStoredModesThatWereThere) {
    session->end(true);
    writeStoredMode("", {8, 640, 480, 0});
    // The mode must be in the store before this second session begins, so that it counts as a
    // setting found there and not as one written by the pages. Clearing it is then a change that
    // Cancel has to undo.
    ConfigSession again(host, block, display);
    ASSERT_TRUE(again.begin());
    clearStoredMode("");
    again.end(false);
    EXPECT_EQ(readStoredMode(""), (DisplayMode{8, 640, 480, 0}));
}

TEST_F(ConfigTest, DiscardingAsksOnlyWhenSomethingIsUnsaved) {
    EXPECT_TRUE(session->confirmDiscard());
    EXPECT_TRUE(host.log.empty());
    session->markDisplayChanged(true, updateTimer);
    // The answers are used up in order: the first question is refused, the second accepted. That a
    // second question comes at all shows that a refusal leaves the change marked as unsaved.
    host.answers = {false, true};
    EXPECT_FALSE(session->confirmDiscard());
    EXPECT_TRUE(session->confirmDiscard());
    EXPECT_EQ(host.log, (std::vector<std::string>{"ask Discard changes?", "ask Discard changes?"}));
}

TEST_F(ConfigTest, ChoosingADisplayWhoseFileWentReadsTheListAgain) {
    const std::string edited(session->editedName());
    ASSERT_TRUE(session->displays().contains("[D] Wave"));
    // The file goes without the session being told, so its list still offers a name that the disk
    // no longer has.
    ASSERT_TRUE(DeleteDisplayFile("[D] Wave"));
    EXPECT_FALSE(session->selectListedDisplay("[D] Wave"));
    EXPECT_TRUE(host.logged("beep"));
    EXPECT_FALSE(session->displays().contains("[D] Wave"));
    // A failed choice must move neither the edited display nor the active one; only the list is
    // brought up to date.
    EXPECT_EQ(session->editedName(), edited);
    EXPECT_EQ(active(), edited);
}

TEST_F(ConfigTest, SoundSynchronisedDisplays) {
    struct Case {
        const char* what;
        int32_t kind;
        int slot;
        int32_t source;  // -1: leave the control alone
        int32_t value;
        bool synchronised;
    };
    const Case cases[] = {
        {"a Bezier on its defaults", kKindBezier, 0, -1, 0, false},
        {"a Bezier control on the left channel", kKindBezier, 0, kSourceLeft, 0, true},
        {"Random playing the sound displays", kKindRandom, random_slot::kMode, kSourceSet, kRandomSound, true},
        {"Random playing the saved displays", kKindRandom, random_slot::kMode, kSourceSet, kRandomSaved, false},
    };
    for (const Case& c : cases) {
        // Each case starts from empty lists, or a sound-driven module left by the case before
        // would decide the answer.
        freeAllModules(display.modules);
        ModuleContext* m = addModule(display.modules, c.kind);
        ASSERT_NE(m, nullptr);
        display.modules.inUse[static_cast<std::size_t>(c.kind)] = 1;
        if (c.source >= 0) {
            m->control(c.slot).source = c.source;
            m->control(c.slot).value = c.value;
        }
        // For Bezier the control's source decides. For Random the source is kSourceSet in both
        // cases and the value decides: kRandomSound gives true, kRandomSaved false.
        EXPECT_EQ(session->soundSynchronised(), c.synchronised) << c.what;
    }
}

TEST_F(ConfigTest, TheTestRunsTheEditedDisplayAndEndsOnlyAfterItsSaver) {
    const std::string before = active();
    addModule(display.modules, kKindCube);
    int finished = 0;
    const int listener = session->onTestFinished([&] { ++finished; });
    ASSERT_TRUE(session->testCurrentDisplay());
    // The host notes the active display at the moment of the start, so this also proves that the
    // testing display was made active before the saver was launched.
    EXPECT_EQ(host.log, (std::vector<std::string>{"full screen active=Testing Current Settings", "idle 1000"}));
    EXPECT_TRUE(session->testInProgress());
    // The sheet comes back to the front while the test saver still runs.
    EXPECT_FALSE(session->activated());
    EXPECT_TRUE(DisplayFileExists(kTestingDisplay));
    host.processes.back()->ended = true;
    // The first activation after the process has ended does the cleaning up: it puts the old
    // active display back, deletes the testing file and calls the listeners.
    EXPECT_TRUE(session->activated());
    EXPECT_EQ(active(), before);
    EXPECT_FALSE(DisplayFileExists(kTestingDisplay));
    EXPECT_EQ(finished, 1);
    // With the test already finished there is nothing left to do, so a further activation reports
    // false.
    EXPECT_FALSE(session->activated());
    // The listener holds a reference to the local counter, so it has to be removed before this
    // function returns.
    session->forgetTestFinished(listener);
}

TEST_F(ConfigTest, ATestThatCannotStartLeavesNothingBehind) {
    const std::string before = active();
    host.startsFail = true;
    EXPECT_FALSE(session->testCurrentDisplay());
    EXPECT_EQ(active(), before);
    EXPECT_FALSE(DisplayFileExists(kTestingDisplay));
    // Another program's try-out holds the lock: refused with the beep.
    host.startsFail = false;
    TestDisplayInstall other;
    ASSERT_EQ(other.installDisplay(display), TestDisplayInstall::Result::Installed);
    // Emptied so that the comparison below sees just what the refused attempt logs.
    host.log.clear();
    EXPECT_FALSE(session->testCurrentDisplay());
    EXPECT_EQ(host.log, (std::vector<std::string>{"beep"}));
}

TEST_F(ConfigTest, ATestStillOnWhenTheSheetClosesIsFinished) {
    const std::string before = active();
    ASSERT_TRUE(session->testCurrentDisplay());
    // The saver's process is not marked as ended here, so end() has to put the display back
    // without waiting for it.
    session->end(true);
    EXPECT_EQ(active(), before);
    EXPECT_FALSE(DisplayFileExists(kTestingDisplay));
}

TEST_F(ConfigTest, ChangesReachTheSaversOnlyWhileOneListens) {
    session->markDisplayChanged(true, updateTimer);
    EXPECT_FALSE(updateTimer.armed) << "nobody listens";
    block.setExternalPreviewActive(1);
    session->markDisplayChanged(true, updateTimer);
    EXPECT_EQ(updateTimer.armed, 100u);
    // Disarmed by hand, so that the next check can only see a timer armed by the call after this
    // one. The preview is still listening, which leaves the false argument as the sole reason for
    // no timer.
    updateTimer.stop();
    session->markDisplayChanged(false, updateTimer);
    EXPECT_FALSE(updateTimer.armed) << "a save is no change to show";
}

TEST(HelpTopics, EachCodeOpensItsPageAndOthersTheStart) {
    EXPECT_EQ(helpTopic(513), "/Lumio/Configuration Dialog/Choose Display.htm");
    EXPECT_EQ(helpTopic(515), "/Lumio/Configuration Dialog/Video Mode.htm");
    EXPECT_EQ(helpTopic(522), "/Lumio/Configuration Dialog/Edit Displays/Modules/Sequencer.htm");
    // A code in a gap between known ones (520) gives the empty topic just as one far outside them
    // (0) does.
    EXPECT_EQ(helpTopic(520), "");
    EXPECT_EQ(helpTopic(0), "");
}

} // namespace
} // namespace lumio::config
