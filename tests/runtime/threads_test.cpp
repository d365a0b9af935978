// Real-time runs with the display and palette threads: modules drawing into
// the frame while the palette thread presents, keys from a third thread, the
// stop protocol and Delete. Meant to be run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/memory_settings_store.h"
#include "store/settings.h"

#include "runtime/hot_keys.h"
#include "tests/runtime/run_fixture.h"

namespace lumio::test {
namespace {

class Window : public SaverWindowActions {
public:
    explicit Window(DisplayRun& run) : run_(run) {}
    void blankOverScreen() override {
        run_.clearFrame();
        ++blanked;
    }
    void invalidateForRestart() override { run_.startDisplayThread(); }
    int blanked = 0;

private:
    DisplayRun& run_;
};

class ThreadedRun : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        block.zeroFill();
        block.stampSizeAndVersion();
        // Real modules: a vector one drawing through the Painter and a raster one.
        store.displays[store.active] = [](ModuleLists& l) {
            addModule(l, kKindBezier);
            addModule(l, kKindPlasma);
        };
        store.opts.speed = 16; // 10 ms between frames: the palette thread gets its turns
        run = std::make_unique<DisplayRun>(host, host, store, frame, systemClock(), block);
    }
    void TearDown() override {
        run.reset();
        resetRunState();
    }
    void waitForFrames(uint32_t n) {
        const uint32_t until = runState().frameCounter.load() + n;
        // Generous: sanitizer builds on a loaded machine run frames slowly.
        for (int i = 0; i < 30000 && runState().frameCounter.load() < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    SharedBlock block{blockBytes.data()};
    gfx::Surface frame{160, 120};
    TestStore store;
    CountingHost host;
    std::unique_ptr<DisplayRun> run;
};

TEST_F(ThreadedRun, ModulesDrawWhileThePaletteThreadPresents) {
    run->startDisplayThread();
    KeyContext keys{runState(), block, run.get()};
    // Keys from this thread while both run threads work.
    for (Key k : {Key::F4, Key::F8, Key::Add, Key::Tab, Key::Tab, Key::Right, Key::F12, Key::Escape, Key::F2})
        handleKeyDown(keys, k);
    waitForFrames(20);
    EXPECT_GE(runState().frameCounter.load(), 20u);
    EXPECT_TRUE(run->stopDisplayThread());
    EXPECT_FALSE(run->displayThreadActive());
    EXPECT_EQ(runState().displayRunning.load(), 0);
    // Both the display thread and the palette thread presented.
    EXPECT_EQ(host.threads.size(), 2u);
    int drawn = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) drawn += frame.at(x, y) != 0;
    EXPECT_GT(drawn, 0);
}

// A frame whose present came too soon after the last is held back, not lost:
// when the drawing and the palette stand still right after it, the palette
// thread still presents it once the interval is over.
TEST_F(ThreadedRun, AHeldBackPresentIsMadeWhenItFallsDue) {
    host.keep = true;
    host.interval = 40; // frames come every 10 ms: most offers are held back
    run->startDisplayThread();
    waitForFrames(10);
    KeyContext keys{runState(), block, run.get()};
    handleKeyDown(keys, Key::F5); // palette, then display, suspended
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard lock(run->frameLock());
        ASSERT_EQ(host.lastFrame.width(), frame.width());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                ASSERT_EQ(host.lastFrame.at(x, y), frame.at(x, y)) << "the last frame never reached the screen";
    }
    handleKeyDown(keys, Key::F5);
    EXPECT_TRUE(run->stopDisplayThread());
}

TEST_F(ThreadedRun, DeleteTwiceBlanksThenStartsANewRun) {
    Window window(*run);
    KeyContext keys{runState(), block, run.get(), &window};
    run->startDisplayThread();
    waitForFrames(3);
    EXPECT_TRUE(handleKeyDown(keys, Key::Delete));
    EXPECT_FALSE(run->displayThreadActive());
    EXPECT_EQ(runState().displayRunning.load(), 0);
    EXPECT_EQ(window.blanked, 1);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) ASSERT_EQ(frame.at(x, y), 0);
    const uint32_t frames = runState().frameCounter.load();
    EXPECT_TRUE(handleKeyDown(keys, Key::Delete));
    EXPECT_TRUE(run->displayThreadActive());
    waitForFrames(3);
    EXPECT_GT(runState().frameCounter.load(), frames);
    EXPECT_EQ(runState().displayRunning.load(), 1);
    EXPECT_TRUE(run->stopDisplayThread());
}

TEST_F(ThreadedRun, AStopRightAfterTheStartIsNotLost) {
    // The thread may not have begun yet when the stop comes; it must not
    // start running afterwards (its end would then wait forever).
    for (int i = 0; i < 20; ++i) {
        run->startDisplayThread();
        ASSERT_TRUE(run->stopDisplayThread()) << "round " << i;
        EXPECT_EQ(runState().displayRunning.load(), 0);
    }
}

std::atomic<int> stuckDraws{0};
std::atomic<bool> releaseDraw{false};
int32_t stuckDraw(ModuleContext&) {
    stuckDraws.fetch_add(1);
    while (!releaseDraw.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

TEST_F(ThreadedRun, AThreadThatDoesNotStopIsLeftToFinish) {
    // The 2000 ms wait runs on this clock, so it passes at once.
    VirtualClock fast(100);
    store.displays[store.active] = [](ModuleLists& l) { addModule(l, kKindBezier)->ops.draw = stuckDraw; };
    auto stuck = std::make_unique<DisplayRun>(host, host, store, frame, fast, block);
    stuck->startDisplayThread();
    while (stuckDraws.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(stuck->stopDisplayThread());
    EXPECT_FALSE(stuck->displayThreadActive());
    stuck->startDisplayThread(); // refused while the old thread still runs
    EXPECT_FALSE(stuck->displayThreadActive());
    releaseDraw.store(true);
    stuck.reset(); // waits for the thread it left
    EXPECT_EQ(stuckDraws.load(), 1);
    EXPECT_EQ(runState().displayRunning.load(), 0);
}

int32_t throwingDraw(ModuleContext&) { throw std::runtime_error("module failed"); }

TEST_F(ThreadedRun, AFailingModuleIsRecordedAsException) {
    MemorySettingsStore settings;
    useSettingsStore(&settings);
    block.setDisplayName("Night Sky");
    store.displays[store.active] = [](ModuleLists& l) {
        addModule(l, kKindBezier);
        addModule(l, kKindBezier)->ops.draw = throwingDraw;
    };
    run->startDisplayThread();
    for (int i = 0; i < 2000 && !run->displayThreadFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runState().displayRunning.load(), 0);
    EXPECT_TRUE(run->stopDisplayThread());
    EXPECT_EQ(settings.readString(RegRoot::CurrentUser, saverKeyPath(), "Exception"), "Night Sky.Bezier1");
    useSettingsStore(nullptr);
}

} // namespace
} // namespace lumio::test
