// The Choose Display, Edit Displays, Auxiliary and Sound pages' operations.
#include <gtest/gtest.h>

#include <optional>

#include "config/auxiliary_page.h"
#include "config/choose_display_page.h"
#include "config/edit_displays_page.h"
#include "config/sound_page.h"
#include "store/product_version.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

// The page is built from *session, so the base SetUp has to run first. Keeping the page in an
// optional lets it be constructed at that later point instead of together with the fixture.
class ChooseDisplayTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The number 1329 comes back in the host log as "preview 1329 ...", which shows that the
        // page hands it through to the saver it starts.
        page.emplace(*session, quickTimer, updateTimer, 1329);
    }
    std::optional<ChooseDisplayPage> page;
};

TEST_F(ChooseDisplayTest, ChoosingADisplayMakesItActiveAndSchedulesItsQuickPreview) {
    page->init();
    EXPECT_EQ(quickTimer.armed, 250u);
    // init() has already armed the timer. Stopping it here means the 250 checked further down can
    // only come from chooseDisplay().
    quickTimer.stop();
    page->chooseDisplay("[D] Stain");
    EXPECT_EQ(active(), "[D] Stain");
    EXPECT_EQ(session->editedName(), "[D] Stain");
    EXPECT_EQ(session->displays().selected(), "[D] Stain");
    EXPECT_NE(display.modules.first(kKindStain), nullptr);
    EXPECT_EQ(quickTimer.armed, 250u);
    EXPECT_TRUE(host.log.empty()) << "nothing unsaved, nothing asked";
    // The timer is a fake, so the test plays its tick by calling the handler. Until then the
    // choice has only armed the timer, and the log is still empty.
    page->quickPreviewTimer();
    EXPECT_EQ(host.log, (std::vector<std::string>{"preview 1329 active=[D] Stain"}));
}

TEST_F(ChooseDisplayTest, NoToTheQuestionKeepsTheEditedDisplayInTheLists) {
    const std::string edited(session->editedName());
    session->markDisplayChanged(true, updateTimer);
    // Each queued answer replies to one question; false is No.
    host.answers = {false};
    page->chooseDisplay("[D] Stain");
    EXPECT_EQ(host.log, (std::vector<std::string>{"ask Discard changes?"}));
    // The refused name must not stay selected in the list, or the list would point at one display
    // while another is being edited.
    EXPECT_EQ(session->displays().selected(), edited);
    EXPECT_EQ(active(), edited);
    EXPECT_TRUE(session->displayChanged());
    // The same choice answered with Yes goes through. It also clears the changed mark, since the
    // edits it stood for have been dropped.
    host.answers = {true};
    page->chooseDisplay("[D] Stain");
    EXPECT_EQ(active(), "[D] Stain");
    EXPECT_FALSE(session->displayChanged());
}

TEST_F(ChooseDisplayTest, TheQuickPreviewSwitch) {
    session->options().preview = 1;
    page->init();
    // A preview has to be running before the switch is used, otherwise the check that switching
    // off stops it would prove nothing.
    page->quickPreviewTimer();
    ASSERT_TRUE(session->quickPreview().running());
    page->toggleQuickPreview(); // off: the running preview stops
    EXPECT_FALSE(page->quickPreviewOn());
    EXPECT_FALSE(session->quickPreview().running());
    EXPECT_FALSE(quickTimer.armed);
    page->setActive();
    EXPECT_FALSE(quickTimer.armed) << "switched off, no preview is ever started";
    // Switching on arms the timer again rather than starting a saver at once, so the preview takes
    // the same delayed path as after a choice.
    page->toggleQuickPreview(); // on again
    EXPECT_EQ(quickTimer.armed, 250u);
}

TEST_F(ChooseDisplayTest, FullScreenPreviewStopsTheQuickPreviewFirst) {
    // This starts a quick preview so that there is one to close. The log is then cleared, so its
    // entries count from the full screen call.
    page->quickPreviewTimer();
    host.log.clear();
    page->fullScreenPreview();
    // The size is asserted because the lines below index the log. The close has to come first and
    // the full screen run second; the text of the third entry is not checked.
    ASSERT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], "close");
    // During the run the active display is "Testing Current Settings" and not the name of the
    // display being edited.
    EXPECT_EQ(host.log[1], "full screen active=Testing Current Settings");
    EXPECT_EQ(page->statusText(), "Lumio is configured to take advantage of all video mode dependent features.");
}

TEST_F(ChooseDisplayTest, RandomPlayModeMakesTheSoundDisplayAgainWhenItWasDeleted) {
    ASSERT_TRUE(DeleteDisplayFile(kSoundDisplay));
    // The list is refilled after the file is deleted. Without this it could still hold the old
    // entry, and the contains() check below would pass even if nothing had been added.
    session->displays().fillFromFolder();
    // Random play mode is only on offer while another display is active, so the test moves to the
    // cube first. Once the sound display is active, randomPlayEnabled() turns false.
    page->chooseDisplay("[D] Cube");
    EXPECT_TRUE(page->randomPlayEnabled());
    page->setRandomPlayMode();
    EXPECT_TRUE(DisplayFileExists(kSoundDisplay));
    EXPECT_TRUE(session->displays().contains(kSoundDisplay));
    EXPECT_EQ(session->displays().selected(), kSoundDisplay);
    EXPECT_EQ(active(), kSoundDisplay);
    EXPECT_NE(display.modules.first(kKindRandom), nullptr);
    EXPECT_FALSE(page->randomPlayEnabled());
    // Its Random module plays the displays that follow the sound.
    EXPECT_TRUE(page->soundSynchronised());
    EXPECT_EQ(page->soundText(), "Sound synchronized");
}

TEST_F(ChooseDisplayTest, RandomPlayModeAsksBeforeUnsavedEditsGo) {
    page->chooseDisplay("[D] Cube");
    session->markDisplayChanged(true, updateTimer);
    // With No as the answer neither side may move: "Active" keeps its name, and the edited display
    // keeps its cube module instead of receiving the random one.
    host.answers = {false};
    page->setRandomPlayMode();
    EXPECT_EQ(active(), "[D] Cube");
    EXPECT_NE(display.modules.first(kKindCube), nullptr);
}

TEST_F(ChooseDisplayTest, WithTheInteractivePreviewOpenAChoiceIsPublished) {
    block.setExternalPreviewActive(1); // another program's preview listens the same way
    page->chooseDisplay("[D] Whip");
    // With this same flag set, an edit such as setClearFirst() does arm the update timer, as the
    // Edit Displays test shows. A choice does not.
    EXPECT_FALSE(updateTimer.armed) << "only the interactive preview follows a choice";
}

TEST_F(ConfigTest, EditDisplaysClearMarksTheDisplayChangedAndTheInteractiveButtonHides) {
    EditDisplaysPage edit(*session, updateTimer);
    edit.init();
    EXPECT_FALSE(edit.saveEnabled());
    EXPECT_FALSE(edit.interactiveButtonShown());
    // The button stays hidden after init() and appears only through this call.
    edit.revealInteractiveButton();
    EXPECT_TRUE(edit.interactiveButtonShown());
    // The flag says that a preview is listening. With it set, the edit below both marks the
    // display as changed and arms the update timer with 100.
    block.setExternalPreviewActive(1);
    edit.setClearFirst(false);
    EXPECT_EQ(display.clearFirst, 0);
    EXPECT_TRUE(edit.saveEnabled());
    EXPECT_EQ(updateTimer.armed, 100u);
    // Two answers are queued because two questions follow: the first is used up by mayApply(), the
    // second by chooseDisplay().
    host.answers = {false, false};
    EXPECT_FALSE(edit.mayApply()) << "OK with unsaved edits asks first";
    edit.chooseDisplay("[D] Ray");
    EXPECT_NE(session->editedName(), "[D] Ray") << "the question came first";
}

class AuxiliaryTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        page.emplace(*session, updateTimer);
    }
    std::optional<AuxiliaryPage> page;
};

TEST_F(AuxiliaryTest, SlidersKeepTheirRangesAndShowTheirNumbers) {
    struct Case {
        AuxiliarySlider slider;
        int32_t moveTo;
        int32_t value;
        const char* number;
        int32_t ticks;
    };
    // Out of range moves are clamped: 300 becomes 241, -150 becomes -100 and 0 becomes 1. The top
    // blank timeout, 241, reads "N/A" instead of a number. The tick count belongs to the slider
    // and not to its position, so it repeats for rows of the same slider.
    const Case cases[] = {
        {AuxiliarySlider::BlankTimeout, 241, 241, "N/A", 11},
        {AuxiliarySlider::BlankTimeout, 300, 241, "N/A", 11},
        {AuxiliarySlider::BlankTimeout, 15, 15, "15", 11},
        {AuxiliarySlider::GracePeriod, 900, 900, "900", 38},
        {AuxiliarySlider::DurationMod, -5, -5, "-5", 9},
        {AuxiliarySlider::DurationMod, -150, -100, "-100", 9},
        {AuxiliarySlider::CaptureScale, 0, 1, "1", 5},
        {AuxiliarySlider::ShowName, 120, 120, "120", 6},
        {AuxiliarySlider::Speed, 30, 30, "30", 2},
    };
    for (const Case& c : cases) {
        page->sliderMoved(c.slider, c.moveTo);
        EXPECT_EQ(page->value(c.slider), c.value) << c.moveTo;
        EXPECT_EQ(page->numberText(c.slider), c.number) << c.moveTo;
        EXPECT_EQ(AuxiliaryPage::slider(c.slider).tickFrequency(), c.ticks);
    }
}

TEST_F(AuxiliaryTest, AMovedSliderReachesAListeningPreviewAtOnce) {
    page->sliderMoved(AuxiliarySlider::Speed, 12);
    EXPECT_FALSE(GetSaverInt("Speed")) << "without a preview the option waits for the page to be left";
    EXPECT_FALSE(updateTimer.armed);
    // From here on a preview is listening, so the next move is written to the stored options and
    // arms the update timer without waiting for leave().
    block.setExternalPreviewActive(1);
    page->sliderMoved(AuxiliarySlider::Speed, 13);
    EXPECT_EQ(GetSaverInt("Speed"), 13);
    EXPECT_EQ(updateTimer.armed, 100u);
}

TEST_F(AuxiliaryTest, TheCheckedButtonGivesThePriority) {
    struct Case {
        bool high, normal, low;
        int32_t priority;
    };
    // The rows build on each other, because one page goes through them all. With no button checked
    // the priority stays as it was: the fourth row keeps the 64 of the third, and the last keeps
    // the 32 of the fifth.
    const Case cases[] = {{true, false, false, 128}, {false, true, false, 32}, {false, false, true, 64},
                          {false, false, false, 64}, {false, true, false, 32}, {false, false, false, 32}};
    for (const Case& c : cases) {
        // The last two arguments are the mouse and the tile settings. Passing high and low again
        // gives both settings each value in the course of the table.
        page->buttonsChanged(c.high, c.normal, c.low, c.high, c.low);
        EXPECT_EQ(page->priority(), c.priority);
        EXPECT_EQ(page->disableMouse(), c.high);
        EXPECT_EQ(page->captureTile(), c.low);
    }
    // Leaving stores what the page holds, which by now is the 32 of the last row.
    page->leave();
    EXPECT_EQ(GetSaverInt("Priority"), 32);
    EXPECT_EQ(GetSaverInt("SlowCPU"), 1) << "no page shows it; it keeps its value";
}

TEST_F(AuxiliaryTest, TheTestStoresTheOptionsFirst) {
    // No preview is listening, so this move alone stores nothing. The 50 found after test() must
    // have been written by test() itself.
    page->sliderMoved(AuxiliarySlider::CaptureScale, 50);
    page->test();
    EXPECT_EQ(GetSaverInt("CaptureScale"), 50);
    EXPECT_TRUE(host.logged("full screen active=Testing Current Settings"));
    page->help();
    EXPECT_TRUE(host.logged("help /Lumio/Configuration Dialog/Auxiliary Settings.htm"));
}

class SoundTest : public ConfigTest {
protected:
    // Writes the registry entries the page looks for and then runs init(), so that the page reads
    // them. Version 0 means no companion. The function only adds: entries from an earlier call
    // stay until a test deletes them.
    void installed(int32_t companionVersion, bool winamp) {
        if (companionVersion) {
            store.createKey(RegRoot::CurrentUser, "Software\\AuralisPro");
            store.writeInt32(RegRoot::CurrentUser, "Software\\AuralisPro", "StructVer", kRegDword, companionVersion);
        }
        if (winamp) {
            store.createKey(RegRoot::LocalMachine, kWinampCommandKey);
            store.writeString(RegRoot::LocalMachine, kWinampCommandKey, "",
                              "\"C:\\Program Files\\Winamp\\WINAMP.EXE\" \"%1\"");
            store.createKey(RegRoot::CurrentUser, kWinampPluginKey);
        }
        page->init();
    }
    void SetUp() override {
        ConfigTest::SetUp();
        page.emplace(*session);
    }
    std::optional<SoundPage> page;
};

TEST_F(SoundTest, TheStatusSaysWhatThereIsToSynchroniseWith) {
    struct Case {
        int32_t version;
        bool winamp;
        int32_t running;
        const char* starts;
    };
    // Version 14 is the one that fits and 13 is refused. With 14, the running flag decides between
    // the last two kinds of text; with 0, it depends on whether Winamp is there. In the last row
    // 0x10000 + 14 is 65550, and its low half is 14 again.
    const Case cases[] = {
        {0, true, 0, "Sound synchronized visuals are available when running via WinAMP's"},
        {0, false, 0, "Auralis Pro has not been installed -- sound synchronization is unavaliable!"},
        {13, false, 0, "A version of Auralis Pro is installed that is not compatible with this version of The "
                       "Iridescent Screen Saver.  Please download"},
        {14, false, 1, "The present versions of The Iridescent Screen Saver and Auralis Pro will function"},
        {14, false, 0, "Auralis Pro must be running in order for sound synchronization to function."},
        {0x10000 + 14, false, 0, "Auralis Pro must be running"}, // only the low 16 bits count
    };
    for (const Case& c : cases) {
        // installed() never removes anything, so both trees are cleared first. Otherwise a row
        // without a companion or without Winamp would still see the entries of an earlier row.
        store.DeleteKeyTree(RegRoot::CurrentUser, "Software\\AuralisPro");
        store.DeleteKeyTree(RegRoot::LocalMachine, "SOFTWARE\\Classes");
        block.setCompanionRunning(c.running);
        installed(c.version, c.winamp);
        EXPECT_TRUE(page->statusText().starts_with(c.starts)) << page->statusText();
    }
}

TEST_F(SoundTest, WithNothingToSynchroniseWithTheControlsAreOff) {
    installed(0, false);
    EXPECT_FALSE(page->showsAutoRun());
    EXPECT_FALSE(page->showsLaunch());
    EXPECT_FALSE(page->soundControlsEnabled());
    // Winamp alone is enough to enable the controls and the launch button, but auto run belongs to
    // the companion and stays hidden.
    installed(0, true);
    EXPECT_FALSE(page->showsAutoRun());
    EXPECT_EQ(page->launchText(), "Launch WinAMP");
    EXPECT_TRUE(page->soundControlsEnabled());
    EXPECT_TRUE(page->launch());
    // Of the registered command only the quoted program is run; the "%1" argument is dropped.
    EXPECT_EQ(host.log.back(), "run \"C:\\Program Files\\Winamp\\WINAMP.EXE\"");
    // The Winamp keys are still in place, so this also shows that the companion wins when both are
    // installed. Its launch then fails rather than falling back to Winamp.
    installed(14, true);
    EXPECT_TRUE(page->showsAutoRun());
    EXPECT_EQ(page->launchText(), "Launch Auralis Pro");
    EXPECT_FALSE(page->launch()) << "no command registered for the companion";
    // The version is kept under CurrentUser, but the launch command is read from LocalMachine.
    // init() is not called again, so launch() has to look the command up at the moment of the
    // call.
    store.createKey(RegRoot::LocalMachine, "Software\\AuralisPro");
    store.writeString(RegRoot::LocalMachine, "Software\\AuralisPro", "", "C:\\Aur\\AurPro.exe");
    EXPECT_TRUE(page->launch());
    EXPECT_EQ(host.log.back(), "run C:\\Aur\\AurPro.exe");
}

TEST_F(SoundTest, LeavingThePageTakesTheControlsAndAutoGainGoesToTheBlock) {
    installed(14, false);
    SoundPage::Controls shown = page->controls();
    EXPECT_TRUE(shown.showInfo);
    EXPECT_EQ(shown.homingRate, session->options().homingRate);
    // In order: info off, auto run on, auto gain off, homing rate 1500. The rate is above its
    // limit and is stored as 1000.
    shown = {false, true, false, 1500};
    // The block starts at 1, so the 0 found afterwards can only have been put there by leave().
    block.setAutoGain(1);
    page->leave(shown);
    EXPECT_EQ(session->options().showInfo, 0);
    EXPECT_EQ(session->options().autoRun, 1);
    EXPECT_EQ(session->options().autoGain, 0);
    EXPECT_EQ(session->options().homingRate, 1000);
    EXPECT_EQ(block.autoGain(), 0);
}

TEST(WinampProgram, IsTheCommandUpToItsFirstExe) {
    struct Case {
        const char* command;
        const char* program; // nullptr: none
    };
    // The cut comes right after the first ".exe" in either case, so "C:\a.exe\b.exe" gives
    // "C:\a.exe". An opening quote is dropped. There is no program when ".exe" does not occur or
    // when no name stands before it.
    const Case cases[] = {
        {"\"C:\\Program Files\\Winamp\\winamp.exe\" \"%1\"", "C:\\Program Files\\Winamp\\winamp.exe"},
        {"C:\\WINAMP\\WINAMP.EXE /ADD %1", "C:\\WINAMP\\WINAMP.EXE"},
        {"C:\\a.exe\\b.exe", "C:\\a.exe"},
        {"C:\\WINAMP\\WINAMP.COM", nullptr},
        {"\".exe\"", nullptr},
    };
    for (const Case& c : cases) {
        const auto program = winampProgram(c.command);
        // A null pointer must not be compared as a string, so the rows without a program take a
        // branch of their own.
        if (c.program) {
            EXPECT_EQ(program, c.program) << c.command;
        } else {
            EXPECT_FALSE(program) << c.command;
        }
    }
}

} // namespace
} // namespace lumio::config
