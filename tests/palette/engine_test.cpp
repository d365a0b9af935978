/*
 * Drives the palette engine with a virtual clock, so that minutes of colour changes run at once
 * and repeat exactly. GenerateAllChannels fills the rows of the channels, each step then cycles or
 * blends them, and the result is copied out scaled to logPalette. Tests fix the parameters they
 * depend on before generating, because a generation reads them, and then step 30 ms at a time.
 * Events are raised by a separate call, PaletteEvents. The last tests cover the busy guard that
 * keeps a settings loader and the palette thread apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "base/random.h"
#include "palette/engine.h"

namespace lumio {
namespace {

using P = PaletteParameter;
constexpr int kEntries = gfx::kLogicalEntries;
constexpr uint32_t kStepMs = 30;

// The clock is declared before the engine, so it is destroyed after it; the engine reads this
// clock at each step.
class PaletteEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = CreatePaletteEngine(clock);
        // A fatal failure in SetUp keeps the test body from running, so tests can use the engine
        // without checking it.
        ASSERT_NE(engine, nullptr);
    }
    // Every channel's parameter p fixed at v.
    void fix(int p, int32_t v) {
        for (PaletteControl& k : engine->controls[p]) {
            // Source 0 means no modulation and no random draw, so the value stays until a test or
            // an event changes it.
            k.source = 0;
            k.value = v;
        }
    }
    void fix(int p, int c, int32_t v) {
        engine->controls[p][c].source = 0;
        engine->controls[p][c].value = v;
    }
    // One palette step; answers whether a new generation began in it.
    bool step() {
        // A generation sets new due times, so a change in any channel's due time marks one. The
        // clock must advance before the step, or nothing could fall due.
        const PerChannel<uint32_t> due = engine->nextChange;
        clock.advance(kStepMs);
        StepPalette(*engine);
        return engine->nextChange != due;
    }

    VirtualClock clock{100000};
    std::unique_ptr<PaletteEngine> engine;
};

TEST_F(PaletteEngineTest, CreationSetsTheDefaultsTable) {
    for (int p = 0; p < kPaletteParameters; ++p) {
        const PaletteParameterInfo& d = kPaletteParameterTable[p];
        EXPECT_EQ(engine->absMin[p], d.absMin);
        EXPECT_EQ(engine->absMax[p], d.absMax);
        EXPECT_EQ(engine->modulatable[p], d.modulatable);
        for (const PaletteControl& k : engine->controls[p]) {
            EXPECT_EQ(k.value, d.value) << d.storedName;
            EXPECT_EQ(k.source, d.source) << d.storedName;
            EXPECT_EQ(k.defaultRangeLo, d.rangeLo) << d.storedName;
            EXPECT_EQ(k.defaultRangeHi, d.rangeHi) << d.storedName;
            EXPECT_EQ(k.defaultSense, 7);
            EXPECT_EQ(k.oscPhase, 0.5f);
        }
    }
    EXPECT_EQ(engine->controls[P::Density][0].source, 1);
    EXPECT_EQ(engine->controls[P::Event][2].value, 1000);
    EXPECT_EQ(engine->durationMs[1], 15000);
    EXPECT_EQ(engine->paletteChanged, 1);
    for (const gfx::PaletteEntry& e : engine->customPalette) EXPECT_EQ(e.peFlags, 1);
    for (const gfx::PaletteEntry& e : engine->logPalette) EXPECT_EQ(e.peFlags, kReservedFlag);
}

// The four settings changed here must come back to their defaults, while the channel effects and
// the custom colours belong to the user's choice and must survive.
TEST_F(PaletteEngineTest, ResetRestoresControlsButKeepsEffectsAndCustomColours) {
    engine->channelEffect = {ChannelEffect::Blackout, ChannelEffect::Custom, ChannelEffect::Fade, ChannelEffect::Custom};
    fix(P::Scale, 1, 42);
    engine->controls[P::Direction][2].rangeLo = -40;
    engine->controls[P::Seconds][0].oscPhase = 0.9f;
    engine->morphing[0] = 1;
    const PaletteEntries custom = engine->customPalette;
    ResetPaletteDefaults(*engine);
    EXPECT_EQ(engine->controls[P::Scale][1].value, 100);
    EXPECT_EQ(engine->controls[P::Direction][2].rangeLo, -3);
    EXPECT_EQ(engine->controls[P::Seconds][0].oscPhase, 0.5f);
    EXPECT_EQ(engine->morphing[0], 0);
    EXPECT_EQ(engine->channelEffect[3], ChannelEffect::Custom);
    EXPECT_EQ(engine->customPalette, custom);
}

TEST_F(PaletteEngineTest, BlackoutChannelStaysBlackAndItsWaveNeverMoves) {
    engine->channelEffect[1] = ChannelEffect::Blackout;
    fix(P::Seconds, 1);
    fix(P::Event, kEventNever);
    fix(P::Direction, 2);
    GenerateAllChannels(*engine);
    int generations = 0;
    for (int n = 0; n < 400; ++n) {
        generations += step();
        // Checked at every step, because a generation or a cycling step that moved the wave of a
        // black channel would show only for a while.
        ASSERT_EQ(engine->waveIndex[1], 0) << "step " << n;
        for (int i = 0; i < kEntries; ++i) {
            ASSERT_EQ(engine->current[1][i], 0);
            ASSERT_EQ(engine->logPalette[i].peGreen, 0);
        }
    }
    // 400 steps are 12 seconds, enough for several generations at one second each. Together with
    // the moving wave of channel 0 this proves that the engine was running.
    EXPECT_GT(generations, 5);
    EXPECT_GT(engine->waveIndex[0], 0);
}

TEST_F(PaletteEngineTest, ZeroSecondsRegeneratesOnTheStepAfterEachMorphEnds) {
    // Must come before GenerateAllChannels, which works out the next due time from the seconds.
    fix(P::Seconds, 0);
    fix(P::MorphRate, 64);
    GenerateAllChannels(*engine);
    std::vector<int> generations;
    for (int n = 1; n <= 20; ++n) {
        if (step()) generations.push_back(n);
    }
    // Blends at 0, 64, 128 and 192 take four steps; the fifth starts anew.
    EXPECT_EQ(generations, (std::vector<int>{1, 5, 9, 13, 17}));
    EXPECT_EQ(engine->durationMs[0], 0);
}

struct EventCase {
    int32_t event;
    int32_t period; // steps between events; 0 = never
};

// Calls PaletteEvents alone, with no palette steps, so nothing but an event can change the
// direction or the wave.
TEST_F(PaletteEngineTest, EventsFireEveryEventPlusTwoStepsAndNeverAt3000) {
    const EventCase cases[] = {{0, 2}, {1, 3}, {5, 7}, {kEventNever, 0}};
    for (const EventCase& ec : cases) {
        SCOPED_TRACE(ec.event);
        // The exact step numbers below need the event count to start over as well: 6100 steps at
        // period 3 leave one step over, which would make the next case fire early.
        ResetPaletteDefaults(*engine);
        fix(P::Event, ec.event);
        std::vector<int> fired;
        // More than twice 3000 steps, so an event that merely came 3002 steps apart would be
        // caught in the last case.
        for (int n = 1; n <= 6100; ++n) {
            // Sentinels: an event either negates the direction or jumps the wave to 0..2047.
            fix(P::Direction, 0, 7);
            engine->waveIndex[0] = -1;
            PaletteEvents(*engine);
            if (engine->controls[P::Direction][0].value != 7 || engine->waveIndex[0] != -1) fired.push_back(n);
        }
        if (ec.period == 0) {
            EXPECT_TRUE(fired.empty());
            continue;
        }
        // The division rounds down to the number of complete periods: 6100 / 7 gives 871 events.
        ASSERT_EQ(fired.size(), 6100u / ec.period);
        for (std::size_t k = 0; k < fired.size(); ++k) ASSERT_EQ(fired[k], static_cast<int>((k + 1) * ec.period));
    }
}

TEST_F(PaletteEngineTest, EventsEitherReverseTheDirectionOrJumpTheWave) {
    fix(P::Event, 0);
    // Must not be zero, since zero equals its own negative and each call would count as a
    // reversal.
    fix(P::Direction, 4);
    int reversals = 0, jumps = 0;
    for (int n = 0; n < 200; ++n) {
        engine->waveIndex[2] = -1;
        const int32_t before = engine->controls[P::Direction][2].value;
        PaletteEvents(*engine);
        const int32_t after = engine->controls[P::Direction][2].value;
        if (after == -before) ++reversals;
        if (engine->waveIndex[2] != -1) {
            ++jumps;
            EXPECT_LT(engine->waveIndex[2], kWaveTableSize);
            EXPECT_EQ(after, before);
        }
    }
    // With Event 0 there is an event at every second call, so 200 calls give exactly 100, each of
    // one kind or the other.
    EXPECT_EQ(reversals + jumps, 100);
    EXPECT_GT(reversals, 20);
    EXPECT_GT(jumps, 20);
}

// The last position is the largest multiple of the rate that does not pass 255: 28 * 9 = 252 for
// rate 9.
struct MorphCase {
    int32_t rate;
    int32_t lastPosition;
};

TEST_F(PaletteEngineTest, MorphBlendsUpToThe255LimitAndIsNotSnappedToItsTarget) {
    const MorphCase cases[] = {{64, 192}, {9, 252}, {1, 255}};
    for (const MorphCase& mc : cases) {
        SCOPED_TRACE(mc.rate);
        ResetPaletteDefaults(*engine);
        fix(P::MorphRate, mc.rate);
        // Without cycling the rows hold nothing but the blend, so they can be compared with the
        // formula entry by entry.
        fix(P::Direction, 0);
        GenerateAllChannels(*engine);
        ForcePaletteChange(*engine, 0);
        std::vector<int32_t> positions;
        do {
            // Read before the step because the step uses this position and then moves it on. The
            // first pass has no blend running yet and starts at 0.
            const int32_t pos = engine->morphing[0] ? engine->morphPos[0] : 0;
            step();
            positions.push_back(pos);
            for (int c = 0; c < kPaletteChannels; ++c)
                for (int i = 0; i < kEntries; ++i)
                    ASSERT_EQ(engine->current[c][i],
                              (engine->morphFrom[c][i] * (255 - pos) + engine->morphTo[c][i] * pos) >> 8);
        } while (engine->morphing[0]);
        ASSERT_EQ(positions.size(), static_cast<std::size_t>(mc.lastPosition / mc.rate + 1));
        EXPECT_EQ(positions.back(), mc.lastPosition);
        // With equal rows the check for the missing snap to the target would prove nothing.
        EXPECT_NE(engine->morphFrom[0], engine->morphTo[0]);

        const ChannelRow held = engine->current[0];
        step(); // no new generation is due and Direction 0 does not cycle: the blend stays
        EXPECT_EQ(engine->current[0], held);
        EXPECT_NE(engine->current[0], engine->morphTo[0]);
    }
}

TEST_F(PaletteEngineTest, CustomEffectWalksTheCustomColoursAndCyclingMovesThem) {
    engine->channelEffect = {ChannelEffect::Custom, ChannelEffect::Custom, ChannelEffect::Custom, ChannelEffect::Custom};
    fix(P::Direction, 3);
    // An event could reverse the direction or jump the wave, and the expected index below would no
    // longer hold.
    fix(P::Event, kEventNever);
    GenerateAllChannels(*engine);
    const PaletteEntries& custom = engine->customPalette;
    for (int i = 0; i < kEntries; ++i) {
        ASSERT_EQ(engine->current[0][i], custom[i].peRed);
        ASSERT_EQ(engine->current[1][i], custom[i].peGreen);
        ASSERT_EQ(engine->current[2][i], custom[i].peBlue);
    }
    for (int s = 1; s <= 100; ++s) {
        step();
        for (int i = 0; i < kEntries; ++i) {
            // Each step moves the colours by three entries and wraps at 236: at s = 80 entry 0
            // shows custom colour 240 - 236 = 4.
            const gfx::PaletteEntry& want = custom[(i + 3 * s) % kEntries];
            ASSERT_EQ(engine->logPalette[i].peRed, want.peRed) << s << " " << i;
            ASSERT_EQ(engine->logPalette[i].peGreen, want.peGreen);
            ASSERT_EQ(engine->logPalette[i].peBlue, want.peBlue);
        }
    }
}

TEST_F(PaletteEngineTest, NegativeDirectionGeneratesTheVacatedEntriesDownward) {
    engine->channelEffect[0] = ChannelEffect::Custom;
    fix(P::Direction, -2);
    GenerateAllChannels(*engine);
    const ChannelRow before = engine->current[0];
    // Direction -2 moves the row up by two and leaves entries 0 and 1 free. The wave stood at 236
    // after the first fill, so it supplies colours 236 and 237, which wrap to 0 and 1, and ends at
    // 238.
    step();
    const PaletteEntries& custom = engine->customPalette;
    for (int i = 2; i < kEntries; ++i) ASSERT_EQ(engine->current[0][i], before[i - 2]);
    // The wave continues outward from the old first entry: entry 1 first, then entry 0.
    EXPECT_EQ(engine->current[0][1], custom[236 % kEntries].peRed);
    EXPECT_EQ(engine->current[0][0], custom[237 % kEntries].peRed);
    EXPECT_EQ(engine->waveIndex[0], 238);
}

TEST_F(PaletteEngineTest, DirectionZeroDoesNotCycle) {
    fix(P::Direction, 0);
    fix(P::Event, kEventNever);
    GenerateAllChannels(*engine);
    // A copy of all channel rows; it also shows that no generation replaced them within the 50
    // steps.
    const PerChannel<ChannelRow> before = engine->current;
    for (int n = 0; n < 50; ++n) step();
    EXPECT_EQ(engine->current, before);
}

TEST_F(PaletteEngineTest, IntensityScalesGeneratedEntriesAndClipsAt255) {
    engine->channelEffect = {ChannelEffect::Smooth, ChannelEffect::Smooth, ChannelEffect::Smooth, ChannelEffect::Smooth};
    auto rowsAt = [&](int32_t intensity) {
        ResetPaletteDefaults(*engine);
        fix(P::Intensity, intensity);
        // The same seed before each fill gives the same random draws, so the rows differ by the
        // intensity alone.
        seedRandom(99);
        GenerateAllChannels(*engine);
        // The lambda returns by value, so each result is a copy that the next call cannot
        // overwrite.
        return engine->current;
    };
    const PerChannel<ChannelRow> plain = rowsAt(100);
    const PerChannel<ChannelRow> doubled = rowsAt(200);
    const PerChannel<ChannelRow> half = rowsAt(50);
    int clipped = 0;
    for (int c = 0; c < kPaletteChannels; ++c)
        for (int i = 0; i < kEntries; ++i) {
            // Doubling clips from 128 upward, since 2 * 128 = 256; halving rounds down, so 101
            // gives 50. The count at the end makes sure that some entries did clip.
            ASSERT_EQ(doubled[c][i], std::min(255, 2 * plain[c][i]));
            ASSERT_EQ(half[c][i], plain[c][i] / 2);
            clipped += plain[c][i] > 127;
        }
    EXPECT_GT(clipped, 0);
}

TEST_F(PaletteEngineTest, ScaleDimsTheChannelAsItIsCopiedOut) {
    fix(P::Scale, 0, 50);
    fix(P::Scale, 2, 0);
    GenerateAllChannels(*engine);
    step();
    const gfx::ColourTable table = PaletteColourTable(*engine);
    for (int i = 0; i < kEntries; ++i) {
        // The generated row keeps its full brightness and only the copy is dimmed, so the scale
        // can change at each step without loss.
        ASSERT_EQ(engine->logPalette[i].peRed, engine->current[0][i] * 50 / 100);
        ASSERT_EQ(engine->logPalette[i].peGreen, engine->current[1][i]);
        ASSERT_EQ(engine->logPalette[i].peBlue, 0);
        ASSERT_EQ(table[gfx::kFirstLogicalValue + i],
                  gfx::xrgb(engine->logPalette[i].peRed, engine->logPalette[i].peGreen, 0));
    }
    // The first and last table entries lie outside the logical range and stay black and white
    // whatever the channels do.
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], 0xFFFFFFu);
}

// "Toggle" answers only the ends of its range. A modulated brightness is
// applied at each step but stored only by a new generation; a modulated
// direction is stored at each step (so events can negate it).
TEST_F(PaletteEngineTest, ModulatedParametersFollowTheEvaluator) {
    constexpr int32_t kToggle = 26;
    PaletteControl& scale = engine->controls[P::Scale][0];
    scale.source = kToggle;
    PaletteControl& dir = engine->controls[P::Direction][1];
    dir.source = kToggle;
    dir.rangeLo = -2;
    dir.rangeHi = 2;
    fix(P::Event, kEventNever);
    GenerateAllChannels(*engine);
    // Read after the generation, which may store a new value. The 300 steps take 9 seconds, and no
    // later generation may store another during them.
    const int32_t stored = scale.value;
    int dark = 0, bright = 0, forward = 0, backward = 0;
    for (int n = 0; n < 300; ++n) {
        step();
        const bool allDark = std::all_of(engine->logPalette.begin(), engine->logPalette.end(),
                                         [](const gfx::PaletteEntry& e) { return e.peRed == 0; });
        bool allFull = true;
        for (int i = 0; i < kEntries; ++i) allFull &= engine->logPalette[i].peRed == engine->current[0][i];
        ASSERT_TRUE(allDark || allFull) << "step " << n;
        dark += allDark;
        // A row that is black before scaling satisfies both tests; it is counted as dark only, so
        // a bright step always shows colour.
        bright += allFull && !allDark;
        ASSERT_EQ(scale.value, stored);
        if (!engine->morphing[1]) {
            ASSERT_TRUE(dir.value == 2 || dir.value == -2) << dir.value;
            (dir.value > 0 ? forward : backward) += 1;
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(bright, 0);
    EXPECT_GT(forward, 0);
    EXPECT_GT(backward, 0);
}

TEST_F(PaletteEngineTest, SourcesRoundTripForTheSoundFallBack) {
    std::array<int32_t, kPaletteSourceCount> sources = PaletteSources(*engine);
    // The sources lie in one flat array, parameter by parameter, with the channels of a parameter
    // side by side: index = parameter * channels + channel.
    EXPECT_EQ(sources[P::Density * kPaletteChannels + 2], 1);
    sources[P::Intensity * kPaletteChannels + 1] = 4;
    SetPaletteSources(*engine, sources);
    EXPECT_EQ(engine->controls[P::Intensity][1].source, 4);
    EXPECT_EQ(PaletteSources(*engine), sources);
}

TEST_F(PaletteEngineTest, ColoursKeepMovingLongAfterTheLastGeneration) {
    // 600 steps take 18 seconds, so no generation falls due and the movement must come from
    // cycling alone.
    fix(P::Seconds, 300);
    fix(P::Event, kEventNever);
    GenerateAllChannels(*engine);
    uint32_t serial = engine->shownSerial.load();
    for (int n = 0; n < 600; ++n) {
        const PaletteEntries before = ShownPaletteEntries(*engine);
        step();
        // The serial rises by exactly one per step, so a reader can tell that a new palette was
        // shown.
        ASSERT_EQ(engine->shownSerial.load(), ++serial);
        ASSERT_NE(ShownPaletteEntries(*engine), before) << "step " << n;
    }
    // Not a plain count of the 600 steps: it stands at 237, one more than the number of entries.
    EXPECT_EQ(stepsSinceChange.load(), 237);
}

TEST_F(PaletteEngineTest, ForcedChangeComesAfterItsDelayOrAtOnce) {
    GenerateAllChannels(*engine);
    ForcePaletteChange(*engine);
    // Steps up to and including the delay must not start the blend; the first one after it must.
    // With a delay of 0 the very next step is already late enough.
    for (uint32_t t = kStepMs; t <= kForceChangeDelayMs; t += kStepMs) {
        step();
        ASSERT_FALSE(engine->morphing[0]) << t;
    }
    step();
    EXPECT_TRUE(engine->morphing[0] && engine->morphing[1] && engine->morphing[2]);

    ResetPaletteDefaults(*engine);
    GenerateAllChannels(*engine);
    ForcePaletteChange(*engine, 0);
    step();
    EXPECT_TRUE(engine->morphing[0] && engine->morphing[1] && engine->morphing[2]);
}

TEST_F(PaletteEngineTest, GenerationsKeepTheirPaceAcrossTheTickCounterWrap) {
    // The 32-bit tick counter wraps to 0 about 20 seconds into the test.
    clock.set(0xFFFFFFFFu - 20000);
    fix(P::Seconds, 2);
    fix(P::MorphRate, 64);
    GenerateAllChannels(*engine);
    std::vector<uint32_t> at;
    for (int n = 0; n < 2000; ++n) { // one minute, straddling the wrap
        if (step()) at.push_back(clock.ticks());
    }
    ASSERT_GE(at.size(), 25u);
    for (std::size_t k = 1; k < at.size(); ++k) {
        // Unsigned subtraction gives the right gap across the wrap: 1990 - 0xFFFFFFF6 is 2000.
        const uint32_t gap = at[k] - at[k - 1];
        EXPECT_GE(gap, 2000u);
        // Generations can begin only on a step, so one may come a little after its due time but
        // not before it.
        EXPECT_LE(gap, 2000u + 2 * kStepMs);
    }
}

// Density has source 1 by default, a random draw at each generation, and the drawn value is used
// as the step of the wave.
TEST_F(PaletteEngineTest, RandomParametersAreDrawnInTheirRangeAtEachGeneration) {
    engine->controls[P::Density][0].rangeLo = 12;
    engine->controls[P::Density][0].rangeHi = 3; // reversed ranges work too
    // Indices 0..12; the range assertions must come before the count, or a bad value would index
    // outside the vector.
    std::vector<int> seen(13);
    for (int n = 0; n < 300; ++n) {
        GenerateChannel(*engine, 0, clock.ticks());
        const int32_t v = engine->controls[P::Density][0].value;
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 12);
        EXPECT_EQ(engine->waveStep[0], v);
        ++seen[v];
    }
    for (int v = 3; v <= 12; ++v) EXPECT_GT(seen[v], 0) << v;
}

// Nothing in run() seeds the random generator, so the second run can match only if creating the
// engine puts it into a state that depends on the clock alone.
TEST_F(PaletteEngineTest, SameClockSameColours) {
    auto run = [&] {
        VirtualClock c{5000};
        auto e = CreatePaletteEngine(c);
        GenerateAllChannels(*e);
        for (int n = 0; n < 700; ++n) {
            c.advance(kStepMs);
            StepPalette(*e);
            PaletteEvents(*e);
        }
        return ShownPaletteEntries(*e);
    };
    EXPECT_EQ(run(), run());
}

TEST_F(PaletteEngineTest, BusyPaletteSkipsTheStep) {
    GenerateAllChannels(*engine);
    {
        PaletteBusyGuard busy;
        // Guards nest: the palette stays busy until the last one is gone, and then the count is
        // back at 0.
        PaletteBusyGuard nested;
        const PerChannel<ChannelRow> before = engine->current;
        clock.advance(kStepMs);
        EXPECT_EQ(RunPaletteStep(*engine), 0);
        EXPECT_EQ(engine->current, before);
    }
    EXPECT_EQ(paletteBusy.load(), 0);
    clock.advance(kStepMs);
    EXPECT_EQ(RunPaletteStep(*engine), 1);
    EXPECT_EQ(PaletteStepDelay(*engine), 30);
}

// A loader rewriting the settings while the palette thread steps: with the
// guard held no step runs, so the loader sees the rows standing still.
TEST_F(PaletteEngineTest, LoaderAndPaletteThreadNeverOverlap) {
    // Must finish before the thread starts, as it fills the rows without holding the guard.
    GenerateAllChannels(*engine);
    std::atomic<bool> run{true};
    std::atomic<int> steps{0};
    std::thread palette([&] {
        while (run.load()) {
            clock.advance(kStepMs);
            steps += RunPaletteStep(*engine);
            std::this_thread::yield();
        }
    });
    // Differences are counted and checked after the loop. A fatal assertion between the start of
    // the thread and its join would leave the function with the thread still joinable, and the
    // program would terminate.
    int moved = 0;
    for (int load = 0; load < 200; ++load) {
        // Released at the end of each pass, which gives the palette thread its chance to step
        // between two loads.
        PaletteBusyGuard busy;
        const PerChannel<ChannelRow> before = engine->current;
        ResetPaletteDefaults(*engine);
        fix(P::Direction, (load % 7) - 3);
        fix(P::Seconds, load % 3);
        engine->channelEffect[load % 3] = load % 7;
        // Invites the palette thread to try a step while the guard is held and the settings are
        // half written.
        std::this_thread::yield();
        moved += engine->current != before;
    }
    EXPECT_EQ(moved, 0);
    // The wait that follows ends only when the thread has really stepped, so the test cannot pass
    // with a palette that stayed busy for good.
    ForcePaletteChange(*engine, 0);
    while (steps.load() < 50) std::this_thread::yield();
    run = false;
    palette.join();
}

} // namespace
} // namespace lumio
