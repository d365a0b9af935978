/*
 * Checks how a module's controls get their values: by definition, by random draw, by oscillators
 * and by sound, and what happens to sound sources when no sound can be had. Many tests call
 * evaluateSource() with a phase of their own, which moving sources advance in place;
 * modulateControls() takes the same route for the slots of a ModuleContext. Sound levels come from
 * the shared block, while the range preview, configuration mode and evaluatorState() are state
 * outside the context that a test has to set or reset before it evaluates. The last test lets two
 * threads evaluate while a third writes the block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "framework/module.h"
#include "evaluator_fixture.h"

namespace lumio {
namespace {

using Controls = EvaluatorTest;

TEST_F(Controls, DefineControlFillsSlotAndDefaultsAndForgetsTheImage) {
    ModuleContext ctx;
    // The path is filled first so that its emptying by defineControl() can be seen.
    copyBounded(ctx.imagePath, "C:\\PICS\\*.BMP");
    // After the context come the slot (7), the registry slot (3), the name, the limits -5..50, the
    // range 2..40, the value 9, the source, the sense 6 and the modulatable flag. Range, value,
    // source and sense are each stored twice, as current setting and as default.
    EXPECT_EQ(defineControl(ctx, 7, 3, "A control name that is much too long for 32", -5, 50, 2, 40, 9,
                            kSourceOscFast, 6, 1),
              1);
    const ControlSlot& c = ctx.control(7);
    EXPECT_EQ(ctx.imagePath[0], '\0');
    EXPECT_EQ(c.defined, 1);
    // The name is cut after 31 characters, which together with the terminating null fill 32.
    EXPECT_EQ(c.nameText(), "A control name that is much too");
    EXPECT_EQ(c.registrySlot, 3);
    EXPECT_EQ(c.absMin, -5);
    EXPECT_EQ(c.absMax, 50);
    EXPECT_EQ(c.rangeLo, 2);
    EXPECT_EQ(c.defaultRangeLo, 2);
    EXPECT_EQ(c.rangeHi, 40);
    EXPECT_EQ(c.defaultRangeHi, 40);
    EXPECT_EQ(c.value, 9);
    EXPECT_EQ(c.defaultValue, 9);
    EXPECT_EQ(c.source, kSourceOscFast);
    EXPECT_EQ(c.defaultSource, kSourceOscFast);
    EXPECT_EQ(c.sense, 6);
    EXPECT_EQ(c.defaultSense, 6);
    EXPECT_EQ(c.oscPhase, 0.5f);
    EXPECT_EQ(c.modulatable, 1);
    EXPECT_EQ(ctx.control(6).defined, 0);
    // The slots run from 0 to 31, so 32 is the first number past the end; the definer answers 0
    // instead of 1.
    EXPECT_EQ(defineControl(ctx, 32, 0, "x", 0, 1, 0, 1, 0, 0, 1, 0), 0);
}

// A slot number outside the table in the code stops the program at once (the
// tests are built with the checks on); the definer, which takes numbers from
// plug-ins, refuses them instead.
TEST(ControlsDeathTest, AWrongSlotInTheCodeStopsTheProgram) {
    ModuleContext ctx;
    EXPECT_EQ(defineControl(ctx, -1, 0, "x", 0, 1, 0, 1, 0, 0, 1, 0), 0);
    const char* failed = "check failed: slot >= 0 && slot < kControlSlots";
    EXPECT_DEATH(ctx.control(32), failed);
    EXPECT_DEATH(ctx.control(-1), failed);
    // The constant reference picks the const form of control(), which has to make the same check.
    const ModuleContext& constant = ctx;
    EXPECT_DEATH(constant.control(40), failed);
}

TEST_F(Controls, RandomDrawsStayInsideTheRangeEitherWayRound) {
    struct Case { int32_t lo, hi, min, max; };
    for (const Case& k : {Case{5, 5, 5, 5}, Case{8, 3, 3, 8}, Case{-2, 2, -2, 2}}) {
        ModuleContext ctx;
        defineControl(ctx, 0, 0, "R", -10, 10, k.lo, k.hi, 0, kSourceRandom, 5, 0);
        std::set<int32_t> seen;
        // A fixed seed makes the 500 draws the same in every run, so the test cannot fail by
        // chance.
        seedRandom(99);
        for (int i = 0; i < 500; ++i) {
            randomizeControls(ctx);
            seen.insert(ctx.control(0).value);
        }
        EXPECT_EQ(*seen.begin(), k.min) << k.lo << ".." << k.hi;
        EXPECT_EQ(*seen.rbegin(), k.max) << k.lo << ".." << k.hi;
        // Every whole number in the range has to turn up, both ends included: 8..3 must give the
        // six values 3 to 8, and 5..5 just the one.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(k.max - k.min + 1));
    }
}

TEST_F(Controls, RandomUsesTheProcessGeneratorOnce) {
    ModuleContext ctx;
    defineControl(ctx, 0, 0, "A", 0, 100, 10, 20, 0, kSourceRandom, 5, 0);
    defineControl(ctx, 1, 1, "B", 0, 100, 10, 20, 15, kSourceSet, 5, 0);
    seedRandom(1); // first draws 41, 18467
    randomizeControls(ctx);
    // The range 10..20 holds 11 values, so the draw 41 gives 41 % 11 = 8 and the control becomes
    // 18.
    EXPECT_EQ(ctx.control(0).value, 10 + 41 % 11);
    EXPECT_EQ(ctx.control(1).value, 15);
    // The generator's second number is still to come, which proves that the "Set" control took no
    // draw.
    EXPECT_EQ(rand(), 18467);
}

TEST_F(Controls, ToggleAlternatesBetweenTheRangeEnds) {
    struct Case { int32_t lo, hi, first; };
    for (const Case& k : {Case{0, 100, 0}, Case{100, 0, 100}}) {
        float phase = 0.5f;
        std::vector<float> values;
        for (int i = 0; i < 400; ++i) values.push_back(evaluateSource(kSourceToggle, phase, 10, k.lo, k.hi));
        // From phase 0.5 the first value is the end given first, even in a reversed range: 100..0
        // starts on 100.
        EXPECT_EQ(values.front(), static_cast<float>(k.first)) << k.lo << ".." << k.hi;
        std::set<float> distinct(values.begin(), values.end());
        EXPECT_EQ(distinct, (std::set<float>{0.0f, 100.0f}));
    }
}

TEST_F(Controls, OscillatorsAdvanceThePhaseBySenseTimesTheirSpeed) {
    struct Case { int32_t source; double speed; };
    for (const Case& k : {Case{kSourceOscillate, 0.0025}, Case{kSourceOscFast, 0.025}, Case{kSourceOscSlow, 0.00025},
                          Case{kSourceTglFast, 0.025}, Case{kSourceTglSlow, 0.00025}}) {
        float phase = 0.5f;
        // For kSourceOscillate this is 0.5 + 7 x 0.0025 = 0.5175. The sum is made in double and
        // narrowed once, because the phase is compared exactly.
        const float expected = static_cast<float>(0.5 + 7 * k.speed);
        const float v = evaluateSource(k.source, phase, 7, 10, 20);
        EXPECT_EQ(phase, expected) << k.source;
        EXPECT_GE(v, 10.0f);
        EXPECT_LE(v, 20.0f);
        // The reversed range mirrors the value.
        float phase2 = 0.5f;
        // A value and its mirror add up to the two ends, 10 + 20 = 30, so 13 one way is 17 the
        // other. The second phase is needed because the first call has already moved its own.
        EXPECT_NEAR(evaluateSource(k.source, phase2, 7, 20, 10), 30.0f - v, 1e-4) << k.source;
    }
    // A negative phase wraps round the table instead of indexing before it.
    float phase = -3.3f;
    // Fifty steps of 10 x 0.0025 move the phase by 1.25 in all, too little to bring -3.3 up to
    // zero.
    for (int i = 0; i < 50; ++i) {
        const float v = evaluateSource(kSourceOscillate, phase, 10, 0, 1000);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1000.0f);
    }
}

TEST_F(Controls, OscillatorSweepsTheWholeRangeAcrossATurn) {
    float phase = 0.0f;
    float lo = 1e9f, hi = -1e9f;
    // At sense 1 a step is 0.0025, so 500 steps cover 1.25 of phase, enough to pass both the
    // lowest and the highest point.
    for (int i = 0; i < 500; ++i) {
        const float v = evaluateSource(kSourceOscillate, phase, 1, 0, 200);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, 0.0f, 0.01);
    EXPECT_NEAR(hi, 200.0f, 0.01);
}

TEST_F(Controls, EvenAndOddSnapInsideTheRange) {
    struct Case { int32_t source, lo, hi; std::set<int32_t> allowed; };
    const Case cases[] = {
        {kSourceOscEven, 1, 9, {2, 4, 6, 8}},
        {kSourceOscOdd, 1, 9, {1, 3, 5, 7, 9}},
        {kSourceOscEven, 9, 1, {2, 4, 6, 8}},
        {kSourceOscOdd, -6, 0, {-5, -3, -1}},
    };
    // Snapping must not leave the range: even values over 1..9 stop at 2 and 8, although 0 and 10
    // lie next to the ends.
    for (const Case& k : cases) {
        float phase = 0.5f;
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const float v = evaluateSource(k.source, phase, 10, k.lo, k.hi);
            // Snapped results carry a small addend that keeps a later
            // truncation of a positive result on the integer.
            const auto t = static_cast<int32_t>(std::lround(v));
            seen.insert(t);
            EXPECT_FLOAT_EQ(v, static_cast<float>(t + 0.00001));
            // Truncation goes toward zero, so the addend helps positive results only: -5 + 0.00001
            // would be cut to -4. That is why the value above is rounded and this check leaves
            // negative results out.
            if (t > 0) {
                EXPECT_EQ(ftol(v), t);
            }
        }
        EXPECT_EQ(seen, k.allowed) << k.source << " over " << k.lo << ".." << k.hi;
    }
    // No even value fits 3..3: the value stays as it is.
    float phase = 0.5f;
    // The result is exactly 3, so the small addend is missing too when nothing was snapped.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(evaluateSource(kSourceOscEven, phase, 10, 3, 3), 3.0f);
}

TEST_F(Controls, RangePreviewShowsTheEndsWithoutMovingThePhase) {
    companion(true);
    // These levels would put the sound sources at 10 / 20 = 0.5, the middle of the range, so a
    // preview that failed to take over could not pass for one of the ends.
    block.setLevelLeft(10.0f);
    block.setLevelRight(10.0f);
    block.setLevelScale(20.0f);
    for (int32_t source : {kSourceOscillate, kSourceOscFast, kSourceToggle, kSourceNoise, kSourceLeft, kSourceVolOdd}) {
        // Preview 1 shows the larger end and 2 the smaller, not the first and second as given; the
        // range here runs from 90 down to 10, and a forward range under preview 1 also shows its
        // upper end.
        for (auto [mode, expected] : {std::pair{1, 90.0f}, std::pair{2, 10.0f}}) {
            setRangePreview(mode);
            float phase = 0.25f;
            EXPECT_EQ(evaluateSource(source, phase, 10, 90, 10), expected) << source << " preview " << mode;
            EXPECT_EQ(phase, 0.25f);
        }
    }
    // Back to normal evaluation, where the same oscillator has to move its phase again.
    setRangePreview(0);
    float phase = 0.25f;
    evaluateSource(kSourceOscillate, phase, 10, 10, 90);
    EXPECT_NE(phase, 0.25f);
}

TEST_F(Controls, NoiseDrawsAcrossTheRange) {
    float phase = 0.5f;
    // An empty range gives its one value whatever number is drawn.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(evaluateSource(kSourceNoise, phase, 5, 0, 0), 0.0f);
    seedRandom(1); // 41
    // The draw is counted from the lower end even though the range is reversed: 100 x 41 / 32767
    // is about 0.125, not 99.875.
    EXPECT_FLOAT_EQ(evaluateSource(kSourceNoise, phase, 5, 100, 0), static_cast<float>(100.0 * 41 / 32767));
    EXPECT_EQ(phase, 0.5f);
}

TEST_F(Controls, SoundLevelsWithoutAutomaticGain) {
    companion(true);
    block.setAutoGain(0);
    block.setLevelLeft(30.0f);
    block.setLevelRight(10.0f);
    block.setLevelScale(40.0f);
    block.setBandScale(8.0f);
    block.setBandLeft(0, 2.0f);
    block.setBandRight(0, 4.0f);
    block.setBandLeft(15, 16.0f);
    block.setBandRight(15, 16.0f);
    struct Case { int32_t source; float level; };
    // Volume is the mean of both sides over the scale, (30 + 10) / 2 / 40 = 0.5, while left alone
    // gives 30 / 40 and right 10 / 40. Codes 6 to 21 are the bands 0 to 15: code 6 gives (2 + 4) /
    // 2 / 8 = 0.375, and code 21 gives 16 / 8 = 2.
    for (const Case& k : {Case{kSourceVolume, 0.5f}, Case{kSourceLeft, 0.75f}, Case{kSourceRight, 0.25f},
                          Case{kSourceVolEven, 0.5f}, Case{kSourceVolOdd, 0.5f}, Case{6, 0.375f},
                          Case{21, 2.0f} /* not limited */, Case{kSourceOscillate, 0.0f}}) {
        EXPECT_FLOAT_EQ(soundLevel(k.source), k.level) << k.source;
    }
    // A slow machine reads every sound source as "Volume", and its even/odd
    // variants then act as plain "Volume" (no snapping).
    block.setSlowCpu(1);
    float phase = 0.0f;
    // Code 21 alone would read 2.0 as above; on a slow machine it reads the volume 0.5 and so
    // gives 50.
    EXPECT_FLOAT_EQ(evaluateSource(21, phase, 10, 0, 100), 50.0f);
    block.setLevelLeft(31.0f); // volume 0.5125 -> 51.25
    phase = 0.0f;
    EXPECT_FLOAT_EQ(evaluateSource(kSourceVolEven, phase, 10, 0, 100), 51.25f);
    block.setSlowCpu(0);
    phase = 0.0f;
    // With the slow flag off, the same 51.25 snaps to the even 52 and gets the small addend.
    EXPECT_FLOAT_EQ(evaluateSource(kSourceVolEven, phase, 10, 0, 100), static_cast<float>(52.00001));
}

TEST_F(Controls, SoundIsSmoothedBySenseAndReversedByTheRange) {
    companion(true);
    block.setLevelLeft(1.0f);
    block.setLevelRight(1.0f);
    block.setLevelScale(1.0f);
    float phase = 0.5f;
    // sense 3: phase = (3 x 1 + 7 x 0.5) x 0.1
    EXPECT_FLOAT_EQ(evaluateSource(kSourceVolume, phase, 3, 0, 100), 65.0f);
    EXPECT_FLOAT_EQ(phase, 0.65f);
    // lo >= hi reverses sound sources (an empty range too): 1 - level
    phase = 0.5f;
    // Full level reversed is 1 - 1 = 0, and the value is then counted up from the lower end, which
    // gives 0.
    EXPECT_FLOAT_EQ(evaluateSource(kSourceVolume, phase, 10, 100, 0), 0.0f);
    phase = 0.5f;
    evaluateSource(kSourceVolume, phase, 10, 7, 7);
    // The range 7..7 gives the same value either way round, so the phase has to show that the
    // level was reversed.
    EXPECT_FLOAT_EQ(phase, 0.0f);
}

TEST_F(Controls, AutomaticGainFollowsTheEnvelope) {
    companion(true);
    block.setAutoGain(1);
    block.setLevelCount(100);
    block.setLevelLeft(50.0f);
    block.setLevelRight(50.0f); // raw 0.5
    // The raw level is 50 / 100 = 0.5 and is at once the lowest and the highest seen. With no
    // width to divide by, a sound that is present reads as full level.
    EXPECT_FLOAT_EQ(soundLevel(kSourceVolume), 1.0f) << "first sample: zero-width envelope";
    block.setLevelLeft(10.0f);
    block.setLevelRight(10.0f); // raw 0.1, envelope 0.1..0.5
    // The raw level over the width of the envelope: 0.1 / (0.5 - 0.1) = 0.25.
    EXPECT_FLOAT_EQ(soundLevel(kSourceVolume), 0.25f);
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, 0.5f);
    EXPECT_FLOAT_EQ(evaluatorState().volumeMin, 0.1f);
    // Bands keep their own envelope, raw = mean of the two sets.
    block.setBandLeft(3, 1.0f);
    block.setBandRight(3, 3.0f);
    // Code 9 is band 3, whose raw level is (1 + 3) / 2 = 2. It is the first band sample, so it
    // reads as full level, untouched by the volume's envelope of 0.1..0.5.
    EXPECT_FLOAT_EQ(soundLevel(9), 1.0f);
    EXPECT_FLOAT_EQ(evaluatorState().bandMax, 2.0f);
    // Silence with a zero-width envelope and broken counts read as no sound.
    resetEvaluatorState();
    block.setLevelLeft(0.0f);
    block.setLevelRight(0.0f);
    EXPECT_FLOAT_EQ(soundLevel(kSourceVolume), 0.0f);
    block.setLevelCount(0);
    block.setLevelLeft(5.0f);
    // A count of 0 cannot be divided by, so even a level of 5 reads as silence.
    EXPECT_FLOAT_EQ(soundLevel(kSourceLeft), 0.0f);
}

TEST_F(Controls, HomingMovesEachMaxTowardItsMin) {
    companion(true);
    block.setAutoGain(1);
    block.setLevelCount(1);
    // Two samples, 1 and then 0, with a count of 1 leave the envelope at exactly 0..1, which makes
    // the homing steps below easy to work out.
    const auto envelopeZeroToOne = [&] {
        for (float level : {1.0f, 0.0f}) {
            block.setLevelLeft(level);
            block.setLevelRight(level);
            soundLevel(kSourceVolume);
        }
    };
    envelopeZeroToOne();
    homingStep(1000, 5000);
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, 1.0f) << "rate 1000 never homes";
    homingStep(10, 5000);
    // One step takes the maximum a fiftieth of the way to the minimum: from 1 toward 0 that is
    // 0.98.
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, 0.98f);
    // The next step falls due rate x 4 + 50 ticks later, which is 90 ticks at rate 10: 5000 + 90 =
    // 5090.
    EXPECT_EQ(evaluatorState().nextHoming, 5000u + 10 * 4 + 50);
    // The due tick itself is still too early; the step runs from the tick after it, 5091.
    homingStep(10, 5090);
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, 0.98f) << "not yet due";
    homingStep(10, 5091);
    // The new maximum is 49 parts old maximum and one part minimum, times 0.02. With the minimum
    // at 0 this is about 0.9604.
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, static_cast<float>(0.98f * 49 * 0.02));
    // Across the wrap of the tick count homing goes on.
    resetEvaluatorState();
    envelopeZeroToOne();
    homingStep(10, 0xFFFFFFF0u);
    // 0xFFFFFFF0 plus 90 (0x5A) passes the end of 32 bits and comes out as 0x4A. The ticks 0x40
    // and 0x4B below lie just before and just after it.
    EXPECT_EQ(evaluatorState().nextHoming, 0x4Au);
    homingStep(10, 0x40u);
    EXPECT_FLOAT_EQ(evaluatorState().volumeMax, 0.98f);
    homingStep(10, 0x4Bu);
    EXPECT_LT(evaluatorState().volumeMax, 0.98f);
}

TEST_F(Controls, LiveSources) {
    // Oscillators, toggles and noise need no sound, so they count as live before any companion is
    // set up; codes outside 0..31 do not.
    for (int32_t s : {2, 22, 23, 24, 25, 26, 27, 28, 31}) EXPECT_TRUE(isLiveSource(s)) << s;
    for (int32_t s : {0, 1, 3, 4, 21, 29, 30, -1, 32}) EXPECT_FALSE(isLiveSource(s)) << s;
    companion(true, false);
    EXPECT_FALSE(isLiveSource(kSourceLeft));
    companion(true, true);
    for (int32_t s : {3, 4, 5, 6, 21, 29, 30}) EXPECT_TRUE(isLiveSource(s)) << s;
    // An empty block leaves no place to read sound from, so sound sources stop being live.
    setProcessSharedBlock(SharedBlock());
    EXPECT_FALSE(isLiveSource(kSourceVolume));
}

TEST_F(Controls, ModulateControlsTruncatesMovingSourcesOnly) {
    ModuleContext ctx;
    defineControl(ctx, 0, 0, "Fixed", 0, 100, 0, 100, 33, kSourceSet, 5, 1);
    defineControl(ctx, 1, 1, "Moving", 0, 100, 0, 100, 33, kSourceOscillate, 5, 1);
    defineControl(ctx, 2, 2, "Top", 0, 100, 0, 77, 33, kSourceTglSlow, 5, 1);
    // The preview fixes each moving source on its upper end, so the expected whole numbers do not
    // depend on the phase.
    setRangePreview(1);
    modulateControls(ctx);
    EXPECT_EQ(ctx.control(0).value, 33);
    EXPECT_EQ(ctx.control(1).value, 100);
    EXPECT_EQ(ctx.control(2).value, 77);
}

TEST_F(Controls, ClampRestoresValuesAndRangesOutsideTheLimits) {
    struct Case { int32_t value, lo, hi; int32_t wantValue, wantLo, wantHi; };
    const Case cases[] = {
        {50, 10, 90, 50, 10, 90},   // inside: untouched
        {150, 10, 90, 20, 10, 90},  // value too high -> default
        {-1, -5, 200, 20, 0, 100},  // everything out
        {0, 100, 0, 0, 100, 0},     // reversed range inside the limits stays
    };
    for (const Case& k : cases) {
        ModuleContext ctx;
        defineControl(ctx, 4, 4, "C", 0, 100, 30, 40, 20, kSourceSet, 5, 1);
        ControlSlot& c = ctx.control(4);
        c.value = k.value;
        c.rangeLo = k.lo;
        c.rangeHi = k.hi;
        clampControls(ctx);
        EXPECT_EQ(c.value, k.wantValue);
        EXPECT_EQ(c.rangeLo, k.wantLo);
        EXPECT_EQ(c.rangeHi, k.wantHi);
    }
}

TEST_F(Controls, DrawWindowFollowsTheSharedGate) {
    // Silent: the gate is "Oscillate" at sense 3 over 0..100 on the shared phase.
    int open3070 = 0, closed3070 = 0;
    for (int i = 0; i < 1500; ++i) {
        // A copy of the shared phase is advanced by the same source and sense as the gate, which
        // predicts the gate's level without touching it.
        float probe = evaluatorState().gatePhase;
        const int32_t x = ftol(evaluateSource(kSourceOscillate, probe, 3, 0, 100));
        // Bounds the right way round open the window between them, reversed bounds open it outside
        // them; in both cases the bounds themselves count as open.
        const bool expected = (i % 2 == 0) ? (x >= 30 && x <= 70) : (x >= 70 || x <= 30);
        const bool got = (i % 2 == 0) ? drawWindowOpen(30, 70) : drawWindowOpen(70, 30);
        ASSERT_EQ(got, expected) << "frame " << i << " level " << x;
        // One call to drawWindowOpen() moves the shared phase by exactly one step. A second call
        // in the same frame would therefore move the gate for all its users.
        EXPECT_EQ(evaluatorState().gatePhase, probe);
        if (i % 2 == 0) (got ? open3070 : closed3070)++;
    }
    // Both outcomes must have occurred, or the comparison above would prove little.
    EXPECT_GT(open3070, 0);
    EXPECT_GT(closed3070, 0);

    // With the companion running the gate is the volume itself (sense 10).
    companion(true);
    block.setLevelScale(1.0f);
    struct Case { float volume; bool in3070, in7030; };
    // A volume of 0.5 is level 50, inside 30..70. At 0.3 the level lies on a bound, so both
    // windows are open.
    for (const Case& k : {Case{0.5f, true, false}, Case{0.9f, false, true}, Case{0.1f, false, true},
                          Case{0.3f, true, true}}) {
        block.setLevelLeft(k.volume);
        block.setLevelRight(k.volume);
        EXPECT_EQ(drawWindowOpen(30, 70), k.in3070) << k.volume;
        EXPECT_EQ(drawWindowOpen(70, 30), k.in7030) << k.volume;
    }
}

// One Bezier module carries a left, an even, an odd and a band source, plus an oscillator that
// needs no sound, so one call shows what happens to each. The palette gets a sound source at entry
// 3 and at its last entry, 29, to show that the whole array is gone through.
class SoundFallback : public EvaluatorTest {
protected:
    void SetUp() override {
        EvaluatorTest::SetUp();
        m = addModule(lists, kKindBezier);
        defineControl(*m, 0, 0, "Left", 0, 10, 0, 10, 0, kSourceLeft, 5, 1);
        defineControl(*m, 1, 1, "VE", 0, 10, 0, 10, 0, kSourceVolEven, 5, 1);
        defineControl(*m, 2, 2, "VO", 0, 10, 0, 10, 0, kSourceVolOdd, 5, 1);
        defineControl(*m, 3, 3, "Band", 0, 10, 0, 10, 0, 17, 5, 1);
        defineControl(*m, 4, 4, "Osc", 0, 10, 0, 10, 0, kSourceOscFast, 5, 1);
        ASSERT_EQ(m->control(7).defined, 0);
        m->control(7).source = kSourceRight; // undefined slots are ignored
        palette.fill(kSourceSet);
        palette[3] = kSourceVolume;
        palette[29] = kSourceVolOdd;
        // Both flags start at 1, so that a fallback has something to clear and a test without one
        // can see them kept.
        block.setModulesUseSound(1);
        block.setPaletteUsesSound(1);
    }
    std::vector<int32_t> sources() const {
        std::vector<int32_t> v;
        // The order matters to the lists the tests compare with; slot 7, the undefined one, comes
        // last.
        for (int i : {0, 1, 2, 3, 4, 7}) v.push_back(m->control(i).source);
        return v;
    }
    ModuleLists lists;
    ModuleContext* m = nullptr;
    std::array<int32_t, 30> palette{};
};

TEST_F(SoundFallback, SaverWithoutCompanionRunsSoundAsOscillators) {
    fallBackFromSound(lists, palette);
    // Left (4) and band 17 become the plain oscillator 2, while even (29) and odd (30) keep their
    // snapping as 24 and 25. The oscillator 22 and the undefined slot stay as they were.
    EXPECT_EQ(sources(), (std::vector<int32_t>{2, 24, 25, 2, 22, kSourceRight}));
    EXPECT_EQ(palette[3], kSourceOscillate);
    EXPECT_EQ(palette[29], kSourceOscOdd);
    EXPECT_EQ(block.modulesUseSound(), 0);
    EXPECT_EQ(block.paletteUsesSound(), 0);
}

TEST_F(SoundFallback, ConfigurationProgramKeepsSoundSources) {
    // No companion runs here either, so configuration mode alone is what keeps the sources and the
    // flags.
    setConfigurationMode(true);
    fallBackFromSound(lists, palette);
    EXPECT_EQ(sources(), (std::vector<int32_t>{4, 29, 30, 17, 22, kSourceRight}));
    EXPECT_EQ(palette[3], kSourceVolume);
    EXPECT_EQ(block.modulesUseSound(), 1);
    EXPECT_EQ(block.paletteUsesSound(), 1);
}

TEST_F(SoundFallback, RunningCompanionServesModulesAndPaletteSeparately) {
    companion(true);
    // Sound is switched off for the palette alone, so the modules keep their sources and their
    // flag while the palette falls back and loses its own.
    block.setPaletteSoundEnabled(0);
    fallBackFromSound(lists, palette);
    EXPECT_EQ(sources(), (std::vector<int32_t>{4, 29, 30, 17, 22, kSourceRight}));
    EXPECT_EQ(palette[3], kSourceOscillate);
    EXPECT_EQ(block.modulesUseSound(), 1);
    EXPECT_EQ(block.paletteUsesSound(), 0);
}

TEST_F(SoundFallback, KindsNotInUseAreLeftAlone) {
    // With its kind not flagged as in use the module is passed over, although it is still in the
    // lists.
    lists.inUse[kKindBezier] = 0;
    fallBackFromSound(lists, palette);
    EXPECT_EQ(m->control(0).source, kSourceLeft);
    setProcessSharedBlock(SharedBlock()); // no block at all: no sound, nothing to flag
    lists.inUse[kKindBezier] = 1;
    fallBackFromSound(lists, palette);
    EXPECT_EQ(m->control(0).source, kSourceOscillate);
}

TEST(SourceNames, CodesAndListOrder) {
    EXPECT_EQ(sourceName(0), "Set");
    EXPECT_EQ(sourceName(6), "150Hz");
    EXPECT_EQ(sourceName(21), "18KHz");
    EXPECT_EQ(sourceName(31), "Noise");
    EXPECT_EQ(sourceName(32), "");
    EXPECT_EQ(sourceFromName("Tgl - Slow"), 28);
    EXPECT_EQ(sourceFromName("nothing"), -1);
    EXPECT_EQ(sourceName(kSourceListOrder[13]), "Volume");
    std::set<int32_t> all(kSourceListOrder.begin(), kSourceListOrder.end());
    // As many different entries as there are named codes, 0 to 31; listing one code twice in place
    // of another would make this fall short.
    EXPECT_EQ(all.size(), 32u);
}

} // namespace
} // namespace lumio

#include <atomic>
#include <thread>

namespace lumio {
namespace {

// The display and palette threads evaluate at once while the publisher
// writes the block: results stay in range and nothing races.
TEST_F(Controls, EvaluatorIsSharedByThreadsWhileThePublisherWrites) {
    companion(true);
    block.setAutoGain(1);
    block.setLevelCount(10);
    std::atomic<bool> stop{false};
    std::thread publisher([&] {
        float v = 0.0f;
        while (!stop.load()) {
            // Left climbs in steps of 0.37 and starts again at 0 before passing 9, while right
            // runs against it, so the levels change all the time but stay within 0..9.
            v = v + 0.37f > 9.0f ? 0.0f : v + 0.37f;
            block.setLevelLeft(v);
            block.setLevelRight(9.0f - v);
            block.setBandLeft(3, v);
        }
    });
    const auto evaluate = [&](int32_t source) {
        // Each thread has a phase of its own; what they share is the evaluator's state behind the
        // level, the draw window and the homing step.
        float phase = 0.5f;
        for (int i = 0; i < 20000; ++i) {
            const float v = evaluateSource(source, phase, 7, 0, 100);
            // A failing ASSERT only leaves this lambda, so the joins below are still reached.
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 100.0f);
            drawWindowOpen(30, 70);
            homingStep(0, static_cast<uint32_t>(i));
        }
    };
    std::thread palette([&] { evaluate(9); });
    evaluate(kSourceVolume);
    palette.join();
    // The publisher loops until this flag is set, so joining it earlier would wait for ever.
    // Setting it after both evaluations are done keeps the block changing under them to the end.
    stop = true;
    publisher.join();
}

} // namespace
} // namespace lumio
