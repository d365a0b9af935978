// The run on the real display store: settings in memory, display files in a
// private folder, real module kinds.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/settings_store.h"

#include "framework/controls.h"
#include "runtime/display_run.h"
#include "runtime/hot_keys.h"
#include "runtime/saver_start.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"
#include "tests/runtime/run_fixture.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

// Plays displays saved through the store in a DisplayRun and checks what reaches the shared block,
// the settings and the display files. The fixture saves "Moving" and "Preview" and makes "Moving"
// active; begin() starts a run on them, and a request left in the block is served by the next
// frame(). The last two tests need no run: they pair saverWindowCreated with saverWindowDestroyed
// around a TestDisplayInstall and look at counters and at "Active". Run state is shared by the
// whole process, so it is reset before and after a test.
const ControlSlot& controlNamed(const ModuleContext& m, std::string_view name) {
    for (const ControlSlot& c : m.controls)
        if (c.defined && c.nameText() == name) return c;
    // ADD_FAILURE marks the test as failed but does not leave the function, so slot 0 is returned
    // to keep the reference valid.
    ADD_FAILURE() << "no control " << name;
    return m.controls[0];
}

class StoreRun : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        resetRunState();
        block.zeroFill();
        // The stamp has to follow zeroFill(), which would wipe it out.
        block.stampSizeAndVersion();
        // A display whose controls move, with a Random module beside it that
        // plays this display's own modules (copies of the Bezier).
        Display moving;
        ModuleContext* bezier = addModule(moving.modules, kKindBezier);
        // One moving control is enough to show that a capture changes the source, since "Width"
        // would otherwise still be kSourceOscillate in the saved file.
        for (ControlSlot& c : bezier->controls)
            if (c.defined && c.nameText() == "Width") c.source = kSourceOscillate;
        addModule(moving.modules, kKindRandom)->control(0).value = 0;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a store
        // without its displays.
        ASSERT_TRUE(SaveDisplay("Moving", moving));
        Display preview;
        addModule(preview.modules, kKindPlasma);
        ASSERT_TRUE(SaveDisplay("Preview", preview));
        SetSaverString(kActiveValue, "Moving");
    }
    void TearDown() override {
        // The guard is needed because some tests never call begin() and one has already dropped
        // its run. The run ends before the run state it works on is reset.
        if (run) run->end();
        run.reset();
        resetRunState();
        StoreTest::TearDown();
    }
    // The ASSERT here returns from begin() alone: after a failed start the calling test is marked
    // failed but carries on.
    void begin() {
        RunConfig config;
        config.virtualTime = true;
        run = std::make_unique<DisplayRun>(host, host, link, frame, clock, block, config);
        ASSERT_TRUE(run->begin());
    }

    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    // A view over blockBytes, so the array must be declared first and outlive it.
    SharedBlock block{blockBytes.data()};
    VirtualClock clock{5000};
    gfx::Surface frame{80, 60};
    // The link hands the run this object, so tests read it to see what is being played at the
    // moment.
    Display display;
    StoreLink link{display};
    test::CountingHost host;
    std::unique_ptr<DisplayRun> run;
};

TEST_F(StoreRun, SaveKeyWritesCaptureZeroWithEverySourceSet) {
    begin();
    ASSERT_NE(display.modules.first(kKindBezier), nullptr);
    EXPECT_EQ(controlNamed(*display.modules.first(kKindBezier), "Width").source, kSourceOscillate);
    ASSERT_EQ(run->frame(), true);
    KeyContext keys{runState(), block};
    // The key context is given no run here, so the key can just leave a request. The file is
    // written in the next frame(), which also puts the request back to 0.
    handleKeyDown(keys, Key::F1);
    ASSERT_TRUE(run->frame());
    EXPECT_EQ(block.saveDisplayRequest(), 0);
    ASSERT_TRUE(DisplayFileExists("Capture #0"));
    EXPECT_FALSE(DisplayFileExists("Capture #1"));
    // Saving a capture must not make it the active display.
    EXPECT_EQ(GetSaverString(kActiveValue), "Moving");

    Display snap;
    ASSERT_EQ(LoadDisplayFile("Capture #0", snap), 1);
    // A capture holds still: the Random module is left out, and the defined Bezier controls are
    // stored as kSourceSet.
    EXPECT_EQ(snap.modules.first(kKindRandom), nullptr);
    ASSERT_NE(snap.modules.first(kKindBezier), nullptr);
    for (const ControlSlot& c : snap.modules.first(kKindBezier)->controls)
        if (c.defined) {
            EXPECT_EQ(c.source, kSourceSet) << c.nameText();
        }
    // The run goes on with its moving controls and its Random module.
    EXPECT_EQ(controlNamed(*display.modules.first(kKindBezier), "Width").source, kSourceOscillate);
    EXPECT_NE(display.modules.first(kKindRandom), nullptr);
}

TEST_F(StoreRun, ReloadRequestLoadsPreview) {
    begin();
    ASSERT_TRUE(run->frame());
    // The swap happens inside the running frame loop, with no end() or second begin(). The request
    // is back at 0 afterwards, so it is served once.
    block.setReloadPreviewRequest(1);
    ASSERT_TRUE(run->frame());
    EXPECT_EQ(block.reloadPreviewRequest(), 0);
    EXPECT_EQ(fieldText(display.currentDisplayName), "Preview");
    EXPECT_EQ(display.modules.first(kKindBezier), nullptr);
    EXPECT_NE(display.modules.first(kKindPlasma), nullptr);
    // Loading the preview changes what is played, not the user's choice in the settings.
    EXPECT_EQ(GetSaverString(kActiveValue), "Moving");
    EXPECT_TRUE(run->frame());
}

TEST_F(StoreRun, ADisplayFileIsTriedOutAndActiveComesBack) {
    Display other;
    addModule(other.modules, kKindStar);
    ASSERT_TRUE(SaveDisplayFile("Elsewhere", tmp.path(), other));
    {
        // The scope matters: the destructor puts "Active" back, and the checks after the block
        // rely on it.
        TestDisplayInstall test;
        ASSERT_EQ(test.install(tmp.path("Elsewhere.LUM")), TestDisplayInstall::Result::Installed);
        EXPECT_EQ(GetSaverString(kActiveValue), "Testing Current Settings");
        // The run must begin after install(), because it loads the display that "Active" names at
        // that moment.
        begin();
        EXPECT_NE(display.modules.first(kKindStar), nullptr);
        run->end();
        run.reset();
        EXPECT_EQ(test.savedActiveName(), "Moving");
    }
    EXPECT_EQ(GetSaverString(kActiveValue), "Moving");
    EXPECT_FALSE(DisplayFileExists("Testing Current Settings"));

    TestDisplayInstall missing;
    EXPECT_EQ(missing.install(tmp.path("nothing.LUM")), TestDisplayInstall::Result::Failed);
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(GetSaverString(kActiveValue), "Moving");
}

TEST_F(StoreRun, WindowStartAndEndKeepTheCounters) {
    block.setSaverCount(1); // another saver already runs
    block.setCaptureRequest(1);
    block.setWallpaperRequest(1);
    block.setCaptureFullRequest(1);
    // Stale values are planted on purpose: a start sets the step level from 9 to 1 and clears the
    // three capture requests, but adds to the saver count, 1 to 2.
    block.setStepLevel(9);
    SetSaverInt("DisableMouse", 1);
    TestDisplayInstall none;
    ASSERT_TRUE(saverWindowCreated(block, "LUMIO.SCR /S", 777, none));
    EXPECT_FALSE(none.loaded());
    EXPECT_EQ(block.saverCount(), 2);
    EXPECT_EQ(block.blockUserCount(), 1);
    EXPECT_EQ(block.stepLevel(), 1);
    EXPECT_EQ(block.captureRequest() + block.wallpaperRequest() + block.captureFullRequest(), 0);
    EXPECT_EQ(runState().mouseIgnore.load(), 1);
    EXPECT_EQ(runState().creationTick.load(), 777u);
    EXPECT_EQ(processSharedBlock().data(), block.data());
    EXPECT_EQ(block.modulesSoundEnabled(), 1); // the options loader reached the block
    // Every start writes the product version where the family's programs look for it.
    EXPECT_EQ(settingsStore().readInt32(RegRoot::CurrentUser, "Software\\Lumio", "Current Version"), 2000);
    EXPECT_EQ(settingsStore().readInt32(RegRoot::CurrentUser, "Software\\Lumio", "Build"), 1101);

    // Set by hand as if a run had used sound and full screen, so the end has something to take
    // back: the full-screen count goes from 1 to 0 and the sound mark is cleared.
    block.setModulesUseSound(1);
    block.setFullScreenCount(1);
    saverWindowDestroyed(block, /*fullScreen=*/true, none);
    EXPECT_EQ(block.saverCount(), 1);
    EXPECT_EQ(block.blockUserCount(), 0);
    EXPECT_EQ(block.modulesUseSound(), 0);
    EXPECT_EQ(block.fullScreenCount(), 0);
    EXPECT_FALSE(processSharedBlock().valid());

    EXPECT_FALSE(saverWindowCreated(SharedBlock{}, "LUMIO.SCR /S", 0, none)); // no block, no window
}

TEST_F(StoreRun, TheCommandLineNamesTheDisplayFile) {
    Display other;
    addModule(other.modules, kKindCube);
    ASSERT_TRUE(SaveDisplayFile("Given", tmp.path(), other));
    const std::string file = tmp.path("Given.LUM");
    // The shell's "/S %1" passes a path with blanks as it stands.
    const std::string spacedDir = tmp.path("My Displays");
    std::filesystem::create_directory(spacedDir);
    ASSERT_TRUE(SaveDisplayFile("A Given", spacedDir, other));
    const std::string spaced = spacedDir + "/A Given.LUM";
    struct Case {
        std::string commandLine;
        bool loaded;
    };
    // The file is looked for by word first: "C:\Program Files\LUMIO.SCR /S x" splits at its blanks
    // into "C:\Program", "Files\LUMIO.SCR", "/S" and "x", which puts the file fourth instead of
    // third.
    const Case cases[] = {
        {"LUMIO.SCR /S " + file, true},                          // the third word
        {"C:\\Program Files\\LUMIO.SCR /S " + file, true},       // one blank in the path: the fourth
        {"LUMIO.SCR /S " + file + " " + tmp.path(), true},       // a fourth word that is a folder
        {"LUMIO.SCR /S " + tmp.path("gone.LUM"), false},         // no such file: "Active" stays
        {"LUMIO.SCR /S", false},
        {"LUMIO.SCR /S " + spaced, true},                        // blanks in the path: the whole rest
        {"\"C:\\Program Files\\LUMIO.SCR\" /S \"" + spaced + "\"", true}, // quoted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        resetRunState();
        TestDisplayInstall test;
        ASSERT_TRUE(saverWindowCreated(block, c.commandLine, 1, test));
        EXPECT_EQ(test.loaded(), c.loaded);
        EXPECT_EQ(GetSaverString(kActiveValue), c.loaded ? "Testing Current Settings" : "Moving");
        // "Active" is checked while the install object still exists, so it is saverWindowDestroyed
        // that must restore it, not the destructor.
        saverWindowDestroyed(block, false, test);
        EXPECT_EQ(GetSaverString(kActiveValue), "Moving");
        EXPECT_FALSE(DisplayFileExists("Testing Current Settings"));
    }
}

} // namespace
} // namespace lumio
