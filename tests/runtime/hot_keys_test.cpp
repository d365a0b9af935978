// Hot keys and the mouse filter, on the run state and a shared block in memory.
#include <gtest/gtest.h>

#include <vector>

#include "framework/controls.h"
#include "runtime/hot_keys.h"
#include "runtime/services.h"

namespace lumio {
namespace {

// Stands in for the sound output: it keeps each frequency in call order, and the check on `ms`
// fails the test if a tone does not last exactly 1 ms.
class ToneRecorder : public Beep {
public:
    std::vector<uint32_t> tones;
    void tone(uint32_t hz, uint32_t ms) override {
        EXPECT_EQ(ms, 1u);
        tones.push_back(hz);
    }
};

// The run state is shared by the whole process, so it is reset both before and after each test.
// The shared block is plain memory owned by the fixture.
class HotKeys : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        block.zeroFill();
        block.stampSizeAndVersion();
        // Zeroed memory would give step level 0, outside the range 1 to 20 that the keys keep.
        block.setStepLevel(1);
    }
    void TearDown() override {
        setRangePreview(0);
        resetRunState();
    }
    bool press(Key k, bool leftShift = false) { return handleKeyDown(keys, k, leftShift); }
    // One error beep is five tones, so 10 recorded tones count as 2 beeps. The recorder is never
    // cleared within a test, so the count is cumulative.
    int beeps() const { return static_cast<int>(beep.tones.size() / 5); }

    // Members are initialised in this order: `block` needs the address of `bytes`, and `keys`
    // takes `block` and `beep`, so `keys` must stay last.
    std::array<uint8_t, kSharedBlockSize> bytes{};
    SharedBlock block{bytes.data()};
    ToneRecorder beep;
    KeyContext keys{runState(), block, nullptr, nullptr, &beep};
};

TEST_F(HotKeys, ErrorBeepIsFiveRisingTones) {
    errorBeep(beep);
    EXPECT_EQ(beep.tones, (std::vector<uint32_t>{1000, 1200, 1400, 1600, 1800}));
}

TEST_F(HotKeys, CountersAndDigitsGoToTheSharedBlock) {
    for (Key k : {Key::Right, Key::Right, Key::Left, Key::Right, Key::Up, Key::Down, Key::Down, Key::Digit7})
        EXPECT_TRUE(press(k));
    // Three Rights less one Left give 2; one Up less two Downs gives -1.
    EXPECT_EQ(block.leftRightCounter(), 2);
    EXPECT_EQ(block.upDownCounter(), -1);
    EXPECT_EQ(block.digitKey(), 7);
    // Pressed after 7, so the 0 read back must have been written and is not left over from the
    // zeroed block.
    EXPECT_TRUE(press(Key::Digit0));
    EXPECT_EQ(block.digitKey(), 0);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(runState().userInputSeen.load(), 0);
}

TEST_F(HotKeys, StepLevelStaysWithinOneToTwenty) {
    press(Key::F11);
    EXPECT_EQ(block.stepLevel(), 1);
    for (int i = 0; i < 25; ++i) press(Key::F12);
    EXPECT_EQ(block.stepLevel(), 20);
    press(Key::F11);
    EXPECT_EQ(block.stepLevel(), 19);
    // Presses at a limit beep too: 1 F11 at level 1, 25 F12 (19 that raise the level, 6 at 20) and
    // 1 F11 make 27.
    EXPECT_EQ(beeps(), 27);
}

TEST_F(HotKeys, TogglesAndRequests) {
    RunState& s = runState();
    struct Case {
        Key key;
        std::atomic<int32_t>* flag;
        bool beeps;
    };
    const Case cases[] = {
        {Key::Escape, &s.frameRateShown, true}, {Key::I, &s.trackInfoSticky, true}, {Key::T, &s.nameShown, true},
        {Key::F9, &s.mouseIgnore, true},        {Key::F6, &s.displaySuspended, true},
        {Key::F7, &s.paletteSuspended, true},
    };
    for (const Case& c : cases) {
        const int before = beeps();
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(c.flag->load(), 1);
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(c.flag->load(), 0);
        EXPECT_EQ(beeps() - before, 2);
    }
    // F5 flips each suspension on its own: after F6 alone, F5 resumes the
    // display and suspends the palette.
    press(Key::F6);
    press(Key::F5);
    EXPECT_EQ(s.displaySuspended.load(), 0);
    EXPECT_EQ(s.paletteSuspended.load(), 1);

    press(Key::F1);
    press(Key::F2);
    EXPECT_EQ(block.saveDisplayRequest(), 1);
    EXPECT_EQ(block.restartModulesRequest(), 1);
    press(Key::Tab);
    press(Key::F4);
    // Requests gather as bits until something takes them, so F4 must not overwrite the bit Tab
    // set.
    EXPECT_EQ(s.pendingActions.load(), run_action::toggleRandom | run_action::newGeneration);
    press(Key::W);
    EXPECT_EQ(s.wallpaperRequested.load(), 1);
    EXPECT_EQ(s.userInputSeen.load(), 0);
}

TEST_F(HotKeys, HeldKeysAndSpeed) {
    press(Key::Shift, /*leftShift=*/true);
    EXPECT_EQ(rangePreview(), 2);
    press(Key::Shift, false);
    EXPECT_EQ(rangePreview(), 1);
    // The release names no side: one key-up clears the preview whichever Shift set it.
    EXPECT_TRUE(handleKeyUp(keys, Key::Shift));
    EXPECT_EQ(rangePreview(), 0);
    press(Key::S);
    EXPECT_EQ(runState().captureHeld.load(), 1);
    EXPECT_TRUE(handleKeyUp(keys, Key::S));
    EXPECT_EQ(runState().captureHeld.load(), 0);
    // T acts on the press alone, so its release is reported as not handled.
    EXPECT_FALSE(handleKeyUp(keys, Key::T));

    // The delay is unsigned: without the stop at 0, this press would wrap it to a huge value.
    press(Key::Subtract);
    EXPECT_EQ(runState().animationDelay.load(), 0u); // never below 0
    press(Key::Add);
    press(Key::Add);
    press(Key::Subtract);
    EXPECT_EQ(runState().animationDelay.load(), 1u);
}

TEST_F(HotKeys, AnyOtherKeyEndsTheSaver) {
    EXPECT_FALSE(press(Key::Other));
    EXPECT_EQ(runState().userInputSeen.load(), 1);
}

TEST_F(HotKeys, WithoutABlockTheCountersAreLeftAlone) {
    // A view with no memory behind it: the keys must still count as handled, or the caller would
    // see false, as for a key that ends the saver.
    KeyContext none{runState(), SharedBlock{}, nullptr, nullptr, &beep};
    for (Key k : {Key::Right, Key::Up, Key::Digit3, Key::F1, Key::F2, Key::F12}) EXPECT_TRUE(handleKeyDown(none, k));
}

// The mouse filter after a video-mode change: the movement that ends the saver.
uint32_t endingMovement(uint32_t sinceCreation) {
    // Returns the 1-based number of the movement that ends the saver, or 0 if 100 movements do
    // not. They come 10 ms apart, so all fit in one second, well short of the two-second gap that
    // starts a new burst.
    resetRunState();
    RunState& s = runState();
    s.videoModeChanged.store(1);
    s.creationTick.store(5000);
    const uint32_t t0 = 5000 + sinceCreation;
    for (uint32_t n = 1; n <= 100; ++n)
        if (handleMouseMove(s, t0 + n * 10)) return n; // all within one burst
    return 0;
}

TEST(MouseFilter, BurstsAfterAModeChange) {
    EXPECT_EQ(endingMovement(10000), 7u);   // later than 8 s after creation
    EXPECT_EQ(endingMovement(100), 35u);    // in the first 8 s
    // Still set by the last `endingMovement` call, which resets the state only on entry.
    EXPECT_EQ(runState().userInputSeen.load(), 1);
    resetRunState();
}

TEST(MouseFilter, AGapOfTwoSecondsStartsANewBurst) {
    resetRunState();
    RunState& s = runState();
    s.videoModeChanged.store(1);
    s.creationTick.store(0);
    // 20 s after creation, so the limit of 7 movements applies. Six movements reach 21800, the one
    // at 23800 counts as the first of a new burst, five more make six, and the one at 24400 is the
    // seventh.
    uint32_t t = 20000;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(handleMouseMove(s, t += 300));
    EXPECT_FALSE(handleMouseMove(s, t += 2000)); // the 7th, but after the gap: a new burst
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(handleMouseMove(s, t += 100));
    EXPECT_TRUE(handleMouseMove(s, t += 100));
    resetRunState();
}

TEST(MouseFilter, IgnoredOrWithoutModeChange) {
    resetRunState();
    RunState& s = runState();
    s.mouseIgnore.store(1);
    EXPECT_FALSE(handleMouseMove(s, 100));
    EXPECT_EQ(s.userInputSeen.load(), 0);
    s.mouseIgnore.store(0);
    EXPECT_TRUE(handleMouseMove(s, 100)); // no mode change: any movement ends it
    EXPECT_EQ(s.userInputSeen.load(), 1);
    resetRunState();
}

} // namespace
} // namespace lumio
