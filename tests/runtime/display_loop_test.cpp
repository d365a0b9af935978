// The display loop in virtual time: blank timeout, Strength, frame delay,
// requests of the shared block and the hot keys that the loop carries out.
#include <gtest/gtest.h>

#include "framework/controls.h"
#include "palette/engine.h"
#include "runtime/hot_keys.h"
#include "tests/runtime/run_fixture.h"

namespace lumio::test {
namespace {

using DisplayLoop = RunFixture;

void oneBezier(ModuleLists& l) { addProbeModule(l, kKindBezier); }

TEST_F(DisplayLoop, BlankTimeoutZeroBlanksAtTheFirstFrame) {
    store.opts.blankTimeout = 0;
    start(oneBezier);
    frame.fill(77);
    EXPECT_FALSE(run->frame());
    EXPECT_EQ(runState().displayRunning.load(), 0);
    EXPECT_EQ(runState().frameCounter.load(), 0u);
    EXPECT_EQ(probe().draws[kKindBezier], 0);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) ASSERT_EQ(frame.at(x, y), 0) << x << "," << y;
}

TEST_F(DisplayLoop, BlankTimeoutOneBlanksAfterOneMinute) {
    store.opts.blankTimeout = 1;
    start(oneBezier, /*frameMs=*/1000);
    const uint32_t begun = clock.ticks();
    int n = 0;
    while (run->frame()) ++n;
    // The frame that starts at exactly 60000 ms still draws; the next one blanks.
    EXPECT_EQ(n, 61);
    EXPECT_EQ(clock.ticks() - begun, 61000u);
    EXPECT_FALSE(run->frame()); // the window stays black
}

TEST_F(DisplayLoop, BlankTimeoutNeverAt241) {
    store.opts.blankTimeout = kBlankNever;
    start(oneBezier, /*frameMs=*/60000);
    KeyContext keys{runState(), block};
    handleKeyDown(keys, Key::F7); // the palette's steps would only cost time here
    EXPECT_EQ(frames(242), 242); // past the longest timeout of 240 minutes
}

struct StrengthCase {
    int32_t strength;
    std::vector<int32_t> answers;
    int frames;
    int draws;
    uint32_t sleptMs; // by the 10 ms gate sleeps
};

TEST_F(DisplayLoop, StrengthDecidesHowOftenADrawRuns) {
    const StrengthCase cases[] = {
        {-3, {}, 9, 3, 0},                   // frames 3, 6 and 9
        {-3, {42, 42, 42}, 9, 3, 30},        // a refused draw costs 10 ms
        {0, {42, 42, 42, 42}, 4, 4, 0},      // once per frame, the 42 ignored
        {3, {}, 2, 6, 0},                    // three times per frame
        {3, {0, 42, 0, 0, 0}, 2, 5, 10},     // stops at the first 42 and sleeps
    };
    for (const StrengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength);
        SetUp();
        probe().answers[kKindBezier] = c.answers;
        start([&](ModuleLists& l) { addProbeModule(l, kKindBezier, c.strength); });
        const uint32_t t0 = clock.ticks();
        EXPECT_EQ(frames(c.frames), c.frames);
        EXPECT_EQ(probe().draws[kKindBezier], c.draws);
        EXPECT_EQ(clock.ticks() - t0, c.sleptMs);
        TearDown();
    }
}

TEST_F(DisplayLoop, AnimationDelayRule) {
    // 16 frames at each setting: total sleep in ms.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 0}, {4, 40}, {15, 150}, {16, 160}, {20, 800}};
    for (const auto& [speed, total] : cases) {
        SCOPED_TRACE(speed);
        SetUp();
        store.opts.speed = speed;
        start(oneBezier);
        const uint32_t t0 = clock.ticks();
        ASSERT_EQ(frames(16), 16);
        EXPECT_EQ(clock.ticks() - t0, total);
        TearDown();
    }
    // 4: the first four of every sixteen frames (counted from frame 0).
    EXPECT_EQ(frameDelayMs(4, 16), 10u);
    EXPECT_EQ(frameDelayMs(4, 19), 10u);
    EXPECT_EQ(frameDelayMs(4, 20), 0u);
    EXPECT_EQ(frameDelayMs(20, 7), 50u);
}

TEST_F(DisplayLoop, KindsDrawInOrderAndOnlyWhenInUse) {
    start([](ModuleLists& l) {
        addProbeModule(l, kKindPlasma);
        addProbeModule(l, kKindBezier);
        addProbeModule(l, kKindBezier);
    });
    store.lists.inUse[kKindPlasma] = 0;
    ASSERT_EQ(frames(1), 1);
    EXPECT_EQ(probe().draws[kKindBezier], 2);
    EXPECT_EQ(probe().draws[kKindPlasma], 0);
}

TEST_F(DisplayLoop, DurationModGrowsEveryDurationAtEachStart) {
    store.opts.durationMod = -100;
    start([](ModuleLists& l) { addProbeModule(l, kKindBezier); });
    const ControlSlot& d = store.lists.first(kKindBezier)->control(8);
    ASSERT_EQ(d.nameText(), "Duration");
    // 30 - 100 falls below the absolute minimum of 1 and stops there.
    EXPECT_EQ(d.value, 1);
    EXPECT_EQ(d.rangeLo, 1);
    EXPECT_EQ(d.rangeHi, 900);
}

TEST_F(DisplayLoop, ReloadRequestSwitchesToPreview) {
    store.displays["Preview"] = [](ModuleLists& l) { addProbeModule(l, kKindPlasma); };
    start(oneBezier);
    ASSERT_EQ(frames(2), 2);
    block.setReloadPreviewRequest(1);
    frame.fill(99);
    ASSERT_EQ(frames(1), 1);
    EXPECT_EQ(block.reloadPreviewRequest(), 0);
    EXPECT_EQ(store.loads.back(), "Preview");
    EXPECT_EQ(store.lists.count(kKindBezier), 0);
    EXPECT_EQ(store.lists.count(kKindPlasma), 1);
    EXPECT_EQ(probe().starts[kKindPlasma], 1);
    EXPECT_EQ(probe().draws[kKindPlasma], 1);
    EXPECT_EQ(frame.at(10, 10), 0); // "ClearFirst" painted the old picture black
}

TEST_F(DisplayLoop, SaveRequestCapturesOnceAndClears) {
    start(oneBezier);
    KeyContext keys{runState(), block};
    EXPECT_TRUE(handleKeyDown(keys, Key::F1));
    EXPECT_EQ(block.saveDisplayRequest(), 1);
    ASSERT_EQ(frames(2), 2);
    EXPECT_EQ(store.captures, 1);
    EXPECT_EQ(block.saveDisplayRequest(), 0);
}

// A program that sets every request of the shared block at every frame gets
// each served at its pace (a reload or restart per 100 ms, a saved display or
// capture per second); a request that comes sooner waits, still set.
TEST_F(DisplayLoop, AFloodOfRequestsIsServedAtItsPace) {
    store.displays["Preview"] = oneBezier;
    start(oneBezier, /*frameMs=*/20);
    const Probe before = probe();
    const size_t loadsBefore = store.loads.size();
    const uint32_t begun = clock.ticks();
    for (int k = 0; k < 100; ++k) { // 2 s of frames 20 ms apart
        block.setReloadPreviewRequest(1);
        block.setSaveDisplayRequest(1);
        block.setRestartModulesRequest(1);
        ASSERT_EQ(frames(1), 1);
    }
    const uint32_t elapsed = clock.ticks() - begun;
    ASSERT_GE(elapsed, 2000u);
    const auto atMost = [&](uint32_t intervalMs) { return static_cast<int>(elapsed / intervalMs) + 1; };
    const int loads = static_cast<int>(store.loads.size() - loadsBefore);
    EXPECT_GE(loads, 2);
    EXPECT_LE(loads, atMost(100));
    EXPECT_GE(store.captures, 2);
    EXPECT_LE(store.captures, atMost(1000));
    const int restarts = probe().starts[kKindBezier] - before.starts[kKindBezier] - loads;
    EXPECT_GE(restarts, 2);
    EXPECT_LE(restarts, atMost(100));
    EXPECT_EQ(block.saveDisplayRequest(), 1) << "the request that came too soon was lost";
    clock.advance(1000);
    ASSERT_EQ(frames(1), 1);
    EXPECT_EQ(block.saveDisplayRequest(), 0);
}

TEST_F(DisplayLoop, RestartKeepsRandomOnlyStarted) {
    start([](ModuleLists& l) {
        addProbeModule(l, kKindBezier);
        addProbeModule(l, kKindRandom);
    });
    const Probe before = probe();
    KeyContext keys{runState(), block};
    EXPECT_TRUE(handleKeyDown(keys, Key::F2));
    ASSERT_EQ(frames(1), 1);
    EXPECT_EQ(block.restartModulesRequest(), 0);
    EXPECT_EQ(probe().frees[kKindBezier] - before.frees[kKindBezier], 1);
    EXPECT_EQ(probe().allocates[kKindBezier] - before.allocates[kKindBezier], 1);
    EXPECT_EQ(probe().starts[kKindBezier] - before.starts[kKindBezier], 1);
    EXPECT_EQ(probe().frees[kKindRandom] - before.frees[kKindRandom], 0);
    EXPECT_EQ(probe().allocates[kKindRandom] - before.allocates[kKindRandom], 0);
    EXPECT_EQ(probe().starts[kKindRandom] - before.starts[kKindRandom], 1);
}

TEST_F(DisplayLoop, PaletteKeysAreCarriedOutByTheNextFrame) {
    start(oneBezier);
    PaletteEngine& p = *run->palette();
    const int32_t direction = p.controls[PaletteParameter::Direction][1].value;
    KeyContext keys{runState(), block};
    handleKeyDown(keys, Key::Tab);
    handleKeyDown(keys, Key::F3);
    handleKeyDown(keys, Key::F8);
    EXPECT_EQ(store.lists.inUse[kKindRandom], 0); // nothing happens on the window's thread
    ASSERT_EQ(frames(1), 1);
    EXPECT_EQ(store.lists.inUse[kKindRandom], 1);
    for (int c = 0; c < kPaletteChannels; ++c) EXPECT_EQ(p.channelEffect[c], ChannelEffect::Custom);
    EXPECT_EQ(p.controls[PaletteParameter::Direction][1].value, -direction);
    EXPECT_TRUE(store.live);
    EXPECT_EQ(store.captures, 1); // F3 also saves the display
    handleKeyDown(keys, Key::F4);
    ASSERT_EQ(frames(1), 1);
    for (int c = 0; c < kPaletteChannels; ++c) EXPECT_NE(p.nextChange[c], 0u);
}

TEST_F(DisplayLoop, EndFreesEveryModuleAndAsksTheCompanionToExit) {
    runState().companionLaunched.store(1);
    start(oneBezier);
    ASSERT_EQ(frames(1), 1);
    run->end();
    EXPECT_EQ(probe().frees[kKindBezier], 1);
    EXPECT_EQ(run->palette(), nullptr);
    EXPECT_EQ(block.companionExitRequest(), 1);
    run.reset();
}

TEST_F(DisplayLoop, ColoursOfAStillPictureMoveBetweenFrames) {
    host.keep = true;
    start(oneBezier, /*frameMs=*/40);
    ASSERT_EQ(frames(5), 5);
    ASSERT_GE(host.shown.size(), 5u);
    // Every frame is shown, and palette steps between frames are shown too.
    EXPECT_GT(host.presents.load(), 5);
    EXPECT_NE(host.shown.front(), host.shown.back());
}


// A draw that takes its time, as a wipe paced for the eye does: five strokes
// with a sleep of 100 ms after each, each stroke costing the whole budget.
int32_t slowDraw(ModuleContext& m) {
    gfx::Painter& dc = *m.dc;
    for (int i = 0; i < 5; ++i) {
        dc.setWorkBudget(0); // as if the frame's budget were spent
        dc.PatBlt(0, 0, 1, 1, gfx::Rop::Whiteness);
        m.clock->sleep(100);
        dc.SetPixel(i, 1, gfx::kWhite); // drawn: the sleep gave the budget back
    }
    return 0;
}

TEST_F(DisplayLoop, AModuleThatSleepsInItsDrawIsShownAndGivesTheFrameUp) {
    host.keep = true;
    start([](ModuleLists& l) { addProbeModule(l, kKindWipe).ops.draw = DrawOperation{slowDraw}; });
    const int before = host.presents.load();
    ASSERT_EQ(frames(1), 1);
    // Shown at each of its sleeps, and the palette's steps inside them are
    // shown too (the frame is not held while the module sleeps).
    EXPECT_GE(host.presents.load() - before, 5 + 1 + 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame.at(i, 1), 255) << i;
}

// Presents keep to the screen's pace: frames every 5 ms and palette steps
// between them, yet no two presents closer than the refresh interval, and
// one soon after each interval while the picture keeps changing.
TEST_F(DisplayLoop, PresentsComeNoCloserThanTheRefreshInterval) {
    host.keep = true;
    host.interval = 16.7; // 60 Hz: presents at least 17 ms apart
    start(oneBezier, /*frameMs=*/5);
    host.clock = &run->clock();
    ASSERT_EQ(frames(200), 200);
    ASSERT_GE(host.ticks.size(), 20u);
    for (size_t i = 1; i < host.ticks.size(); ++i) {
        const uint32_t gap = host.ticks[i] - host.ticks[i - 1];
        ASSERT_GE(gap, 17u) << "present " << i;
        ASSERT_LE(gap, 17u + 15u) << "present " << i << " came late";
    }
    for (const PresentChanges& c : host.changes) EXPECT_TRUE(c.frame) << "every interval had a new frame";
}

// Between slow frames the palette's steps are presented as colours alone,
// which a presenter that keeps the frame apart uploads without the frame.
TEST_F(DisplayLoop, PaletteStepsAlonePresentTheColoursOnly) {
    host.keep = true;
    host.interval = 16.7;
    start(oneBezier, /*frameMs=*/300);
    ASSERT_EQ(frames(4), 4);
    int frameAndColours = 0, coloursOnly = 0;
    for (const PresentChanges& c : host.changes) {
        EXPECT_TRUE(c.frame || c.colours) << "a present with nothing new";
        frameAndColours += c.frame;
        coloursOnly += !c.frame && c.colours;
    }
    EXPECT_GE(frameAndColours, 4);
    EXPECT_GT(coloursOnly, 0);
    EXPECT_TRUE(host.changes.front().frame) << "the first present carries the frame";
}

} // namespace
} // namespace lumio::test
