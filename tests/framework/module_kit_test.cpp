/*
 * Checks the kit that turns a kind's control table, state type and plain functions into module
 * operations. A toy kind is defined, allocated, started, drawn and freed while a shared log shows
 * which of its functions were reached and in what order. Live control reads, erasing under a work
 * budget and the replay trail are then tried out separately. The toy tests share file-level
 * globals and the process-wide evaluator, so the fixture has to reset both before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <vector>

#include "base/random.h"
#include "evaluator_fixture.h"
#include "framework/module.h"
#include "framework/module_kit.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "platform/clock.h"

namespace lumio {
namespace {

// A small kind built the way every kind is: a table, a state, and the kit's
// operations around its own start and draw step. It records what the kit let
// through so the tests can see the order.
namespace toy_slot {
// Slot 0 is the kind's own. The others reuse the common slots, because helpers such as
// durationDeadline get just the context and must find their control at a fixed place.
enum : int { kSpeed = 0, kDuration = kDurationSlot, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot };
}

// The limits come first, then the range a source may use, then the value. Speed defaults to 4, but
// its random source lets a start replace that with 1 to 9.
constexpr ControlDef kToyControls[] = {
    {toy_slot::kSpeed, 0, "Speed", 1, 9, 1, 9, 4, kSourceRandom, 10, 1},
    durationRow().withValue(2),
    drawStartRow(),
    drawStopRow(),
};

struct ToyState final : ModuleState {
    int32_t speedAtStart = 0;
    uint32_t restartTime = 0;
    int32_t steps = 0;
    std::vector<int>* log = nullptr;
};

struct OtherState final : ModuleState {};

bool g_blocksAvailable = true;
// Calls that got through the kit, in order: 1 for start, 2 for a draw step, 3 for clean-up.
std::vector<int> g_log;

bool allocateToyBlocks(ToyState&) { return g_blocksAvailable; }

void startToy(ModuleContext& ctx, ToyState& s) {
    s.speedAtStart = ctx.control(toy_slot::kSpeed).value;
    s.restartTime = durationDeadline(ctx);
    g_log.push_back(1);
}

int32_t drawToy(ModuleContext& ctx, ToyState& s) {
    ++s.steps;
    g_log.push_back(2);
    if (durationOver(ctx, s.restartTime)) restartModule(ctx);
    return 7;
}

void cleanUpToy(ModuleContext&, ToyState&) { g_log.push_back(3); }

// The start, draw and free wrappers look up the ToyState in the context and skip the toy's
// function when there is none, so those functions can take a reference unchecked. Allocate leaves
// no state behind if allocateToyBlocks fails.
const ModuleOperations kToyOperations = {
    .defineControls = defineControlsFrom<kToyControls>,
    .draw = drawWith<ToyState, drawToy>,
    .allocate = allocateWith<ToyState, allocateToyBlocks>,
    .start = startWith<ToyState, startToy>,
    .free = freeWith<ToyState, cleanUpToy>,
};

class ModuleKit : public EvaluatorTest {
protected:
    // The globals outlive a test, so they are reset here. The operations must be in place before
    // defineControls is called through them to fill the control slots from the table.
    void SetUp() override {
        EvaluatorTest::SetUp();
        g_log.clear();
        g_blocksAvailable = true;
        toy.ops = kToyOperations;
        toy.clock = &clock;
        toy.ops.defineControls(toy);
    }
    // Declared before toy, which points to it, so it is destroyed after toy. Time starts at 5000
    // ms, which puts the first two-second deadline at 7000.
    VirtualClock clock{5000};
    ModuleContext toy;
};

TEST(ModuleKitRows, TheCommonRowsAndTheirVariations) {
    struct Case {
        ControlDef row, expected;
    };
    const Case cases[] = {
        {strengthRow(), {kStrengthSlot, 9, "Strength", -10, 10, -10, 10, 1, kSourceSet, 10, 0}},
        {drawStopRow(), {kDrawStopSlot, -1, "Draw Stop", 0, 100, 0, 100, 100, kSourceSet, 10, 0}},
        // withLimits moves the default range along ...
        {xTilingRow().withRegistrySlot(6).withLimits(1, 16),
         {kXTilingSlot, 6, "X Tiling", 1, 16, 1, 16, 1, kSourceSet, 10, 1}},
        // ... withRange alone leaves the limits.
        {yTilingRow().withRange(3, 8).withValue(4).withSource(kSourceRandom).withModulatable(0),
         {kYTilingSlot, kYTilingSlot, "Y Tiling", 1, 20, 3, 8, 4, kSourceRandom, 10, 0}},
        {durationRow().withRegistrySlot(3).withLimits(0, 1000).withValue(20),
         {kDurationSlot, 3, kDurationName, 0, 1000, 0, 1000, 20, kSourceSet, 10, 0}},
        {xCenterRow().withSlot(17), {17, -1, "X Center", 0, 100, 0, 100, 50, kSourceSet, 10, 1}},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.row == c.expected) << c.expected.name;
}

// Seeding twice with 3 lets the test repeat the kit's first random number, which Speed must equal.
// startToy having seen that number too shows the draw came first; in the other order speedAtStart
// would be the table's 4.
TEST_F(ModuleKit, StartDrawsTheRandomControlsBeforeTheKindsOwnStart) {
    toy.ops.allocate(toy);
    ToyState* s = stateOf<ToyState>(toy);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->steps, 0); // zero-filled
    seedRandom(3);
    toy.ops.start(toy);
    seedRandom(3);
    const int32_t expected = randomInRange(1, 9);
    EXPECT_EQ(toy.control(toy_slot::kSpeed).value, expected);
    EXPECT_EQ(s->speedAtStart, expected);
    EXPECT_EQ(s->restartTime, 5000u + 2000u);
}

TEST_F(ModuleKit, DrawAsksTheWindowFirstAndTheStepAnswers) {
    toy.ops.allocate(toy);
    toy.ops.start(toy);
    g_log.clear();
    EXPECT_EQ(toy.ops.draw(toy), 7);
    // A window no gate level reaches: 42, and the step is not called, yet
    // the shared gate phase still moved, once per call.
    toy.control(toy_slot::kDrawStart).value = 101;
    toy.control(toy_slot::kDrawStop).value = 101;
    // Read after the first draw, so a change can come from the closed call alone: a skipped step
    // must not hold the shared phase still.
    const float before = evaluatorState().gatePhase;
    EXPECT_EQ(toy.ops.draw(toy), kDrawWindowClosed);
    EXPECT_NE(evaluatorState().gatePhase, before);
    EXPECT_EQ(g_log, std::vector<int>{2});
    EXPECT_EQ(stateOf<ToyState>(toy)->steps, 1);
}

// The first step runs at 7000, equal to the deadline, and the comparison is strict, so nothing
// restarts. At 7001 the step logs 2, then start logs 1. The new deadline counts from the restart:
// 7001 + 2000 = 9001.
TEST_F(ModuleKit, DurationRestartsThroughTheModulesOwnStart) {
    toy.ops.allocate(toy);
    toy.ops.start(toy);
    g_log.clear();
    clock.advance(2000);
    toy.ops.draw(toy); // at the deadline: not yet over
    clock.advance(1);
    toy.ops.draw(toy);
    EXPECT_EQ(g_log, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(stateOf<ToyState>(toy)->restartTime, 5000u + 2001u + 2000u);
}

// A failed allocation and a state of a foreign type both count as no state: start logs nothing and
// draw answers 0. Free skips cleanUpToy for the foreign state but still releases it.
TEST_F(ModuleKit, WithoutItsStateNothingRuns) {
    // A block the state needs cannot be had: no state at all.
    g_blocksAvailable = false;
    EXPECT_EQ(toy.ops.allocate(toy), 0);
    EXPECT_FALSE(toy.state);
    // A state of another type (a record copied from another kind) reads as none too.
    toy.state = std::make_unique<OtherState>();
    EXPECT_EQ(stateOf<ToyState>(toy), nullptr);
    toy.ops.start(toy);
    EXPECT_EQ(toy.ops.draw(toy), 0);
    toy.ops.free(toy);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(toy.state);
}

TEST_F(ModuleKit, FreeCleansUpWithTheStateThenReleasesIt) {
    toy.ops.allocate(toy);
    toy.ops.free(toy);
    EXPECT_EQ(g_log, std::vector<int>{3});
    EXPECT_FALSE(toy.state);
}

TEST_F(ModuleKit, LiveControlsFollowTheirSourceInsideTheLimits) {
    ControlSlot& speed = toy.control(toy_slot::kSpeed);
    int32_t value = 5;
    speed.source = kSourceSet;
    readLiveControl(toy, toy_slot::kSpeed, value);
    EXPECT_EQ(value, 5); // not live: what it had
    speed.source = kSourceToggle;
    speed.rangeLo = 1;
    speed.rangeHi = 9;
    std::vector<int32_t> seen;
    for (int k = 0; k < 400; ++k) {
        readLiveControl(toy, toy_slot::kSpeed, value);
        seen.push_back(value);
    }
    for (int32_t v : seen) EXPECT_TRUE(v == 1 || v == 9) << v;
    EXPECT_NE(std::count(seen.begin(), seen.end(), 1), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), 9), 0);
    EXPECT_EQ(speed.value, 4); // the control itself keeps its start value
    // A sound level is not limited by the evaluator; the kit keeps it inside.
    speed.source = kSourceVolume;
    // The fixture starts without sound, so the companion must be reported as running before a
    // volume source has a level to follow. 1e6 must come out as the limit, 9.
    companion(true);
    block.setLevelScale(1.0f);
    block.setLevelLeft(1e6f);
    block.setLevelRight(1e6f);
    readLiveControl(toy, toy_slot::kSpeed, value);
    EXPECT_EQ(value, 9);
}

// Five figures of a trail, each a filled square of the same cost, erased
// under the painter's budget.
TEST(ModuleKitErase, WholeFiguresWhileTheRunAndTheBudgetAllow) {
    gfx::Surface surface(32, 32);
    gfx::Painter painter(surface);
    std::atomic<int32_t> running{1};
    ModuleContext ctx;
    ctx.dc = &painter;
    ctx.displayRunning = &running;
    auto square = [&painter] { painter.PatBlt(0, 0, 8, 8, gfx::Rop::Blackness); };
    painter.setWorkBudget(-1);
    square();
    const int64_t figure = painter.workDone();
    ASSERT_GT(figure, 0);

    struct Case {
        const char* what;
        int64_t budget, estimate;
        bool atLeastOne, run;
        int erased;
    };
    // With a budget of 2.5 figures two are erased, and the half left over refuses the third even
    // without an estimate, so the cost of figures already erased counts. Asking for at least one
    // overrides the budget but not an ended display.
    const Case cases[] = {
        {"no budget", -1, 0, false, true, 5},
        {"room for two and a half", figure * 5 / 2, 0, false, true, 2},
        {"the estimate keeps out a figure that would not fit", figure / 2, figure, false, true, 0},
        {"without an estimate the first one is tried", figure / 2, 0, false, true, 1},
        {"at least one whatever the budget", figure / 2, figure, true, true, 1},
        {"the display has ended", -1, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        running = c.run ? 1 : 0;
        painter.setWorkBudget(c.budget);
        int left = 5;
        const bool allGone = eraseWholeFigures(ctx, c.estimate, c.atLeastOne, [&left] { return left > 0; }, [&] {
            square();
            --left;
        });
        EXPECT_EQ(5 - left, c.erased);
        EXPECT_EQ(allGone, left == 0);
    }
}

TEST_F(ModuleKit, RealLiveControlsKeepTheirFractionInsideTheLimits) {
    ControlSlot& speed = toy.control(toy_slot::kSpeed);
    float value = 5.5f;
    speed.source = kSourceSet;
    EXPECT_FALSE(readLiveControlReal(toy, toy_slot::kSpeed, value));
    EXPECT_EQ(value, 5.5f); // not live: what it had
    speed.source = kSourceOscillate;
    speed.rangeLo = 1;
    speed.rangeHi = 9;
    bool fraction = false;
    for (int k = 0; k < 100; ++k) {
        // Copied before the read, so the direct evaluation and the kit start from the same phase,
        // and the control's own phase is left for the kit to move.
        float phase = speed.oscPhase;
        const float want = evaluateSource(kSourceOscillate, phase, speed.sense, 1, 9);
        ASSERT_TRUE(readLiveControlReal(toy, toy_slot::kSpeed, value));
        ASSERT_EQ(value, want) << "the evaluation itself";
        fraction = fraction || value != static_cast<float>(static_cast<int32_t>(value));
    }
    EXPECT_TRUE(fraction);
    speed.source = kSourceVolume;
    companion(true);
    block.setLevelScale(1.0f);
    for (auto [level, limit] : {std::pair{1e6f, 9.0f}, {-1e6f, 1.0f}}) {
        block.setLevelLeft(level);
        block.setLevelRight(level);
        speed.oscPhase = 0.0f;
        readLiveControlReal(toy, toy_slot::kSpeed, value);
        EXPECT_EQ(value, limit) << level;
    }
}

// A kind's trail as the kit keeps it: each erase step blackens one 8 x 8
// square (one recorded call) and moves the erase position on.
struct TrailToy final : ModuleState {
    // ToyTrail is handed just the state type, so it reaches the fill, position and pending fields
    // by name. Both positions run round a ring of 10; once erasing brings them together, nothing
    // is left to erase.
    int32_t trailFrames = 0, trailFill = 0, historyWrite = 0, historyErase = 0;
    bool restartPending = false;
    int erased = 0;
};
int g_trailToyStarts = 0;
void eraseTrailToy(ModuleContext& ctx, TrailToy& s) {
    ctx.dc->PatBlt(0, 0, 8, 8, gfx::Rop::Blackness);
    s.historyErase = (s.historyErase + 1) % 10;
    ++s.erased;
}
using ToyTrail = ReplayTrail<TrailToy, eraseTrailToy, &TrailToy::trailFrames, 9>;

TEST(ModuleKitTrail, FillsThenErasesOneCallPerCallAndARestartWaitsForTheErasing) {
    gfx::Surface surface(8, 8);
    gfx::Painter painter(surface);
    std::atomic<int32_t> running{1};
    ModuleContext ctx;
    ctx.dc = &painter;
    ctx.displayRunning = &running;
    ctx.ops.start = StartOperation{[](ModuleContext&) -> int32_t { return ++g_trailToyStarts; }};
    g_trailToyStarts = 0;

    TrailToy endless;
    endless.trailFrames = 9;
    ToyTrail::begin(endless);
    EXPECT_EQ(std::tie(endless.historyWrite, endless.historyErase), std::make_tuple(0, 0));
    // Twelve calls go past 9, the length ToyTrail is told to treat as endless; taken as an
    // ordinary length, 9 would have led to erasing by now.
    for (int k = 0; k < 12; ++k) ToyTrail::afterDrawing(ctx, endless);
    EXPECT_EQ(endless.erased, 0) << "an endless trail is never erased";
    EXPECT_TRUE(ToyTrail::flush(ctx, endless, true));

    TrailToy s;
    s.trailFrames = 3;
    s.restartPending = true;
    ToyTrail::begin(s);
    EXPECT_EQ(std::tie(s.historyWrite, s.historyErase, s.trailFill), std::make_tuple(3, 3, 0));
    EXPECT_FALSE(s.restartPending);
    auto call = [&] { // one draw call's bookkeeping
        ToyTrail::afterDrawing(ctx, s);
        s.historyWrite = (s.historyWrite + 1) % 10;
    };
    // Starting from 3, three calls bring the write position to 6 with nothing erased. The fourth
    // moves it to 7 and the erase position to 4, leaving positions 4, 5 and 6 visible: the three
    // frames asked for.
    for (int k = 0; k < 3; ++k) call();
    EXPECT_EQ(s.erased, 0);
    EXPECT_EQ(s.trailFill, 3);
    call();
    EXPECT_EQ(s.erased, 1) << "the fourth call erases the first";
    EXPECT_EQ(s.historyErase, 4);

    // A restart with a budget of one and a half squares: one call erased per
    // call, the restart after the last.
    painter.setWorkBudget(64 + gfx::Painter::kPrimitiveWork + 40);
    // Positions 4, 5 and 6 are still to go. This call erases 4 and has no budget for 5, so the
    // restart stays pending. The loop's two calls erase 5 and 6, and the second also starts the
    // module.
    ToyTrail::restartWhenErased(ctx, s);
    EXPECT_TRUE(s.restartPending);
    EXPECT_EQ(s.erased, 2);
    int calls = 0;
    while (s.restartPending && calls < 10) {
        painter.setWorkBudget(64 + gfx::Painter::kPrimitiveWork + 40);
        EXPECT_TRUE(ToyTrail::restarting(ctx, s));
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.historyErase, s.historyWrite);
    EXPECT_EQ(g_trailToyStarts, 1);
    EXPECT_FALSE(ToyTrail::restarting(ctx, s)) << "no restart pending";

    // A display that has ended restarts as it is.
    for (int k = 0; k < 5; ++k) call();
    running = 0;
    ToyTrail::restartWhenErased(ctx, s);
    EXPECT_FALSE(s.restartPending);
    EXPECT_EQ(g_trailToyStarts, 2);
}

} // namespace
} // namespace lumio
