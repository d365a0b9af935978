/*
 * Checks the operations that edit a 236-entry colour palette in place. They share an edit state
 * that holds the selection, the stencilled entries, the colour masks, the undo copy and the
 * snapshot of a slider drag. A test selects a range, runs an operation and compares the result
 * with a fresh sample() or with a copy taken beforehand. Slider operations belong to one drag
 * until EndSliderDrag is called, so the tests end the drag before they undo it or go on to another
 * operation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/random.h"
#include "palette/custom_palette.h"

namespace lumio {
namespace {

using gfx::PaletteEntry;

// Distinct, uneven colours so that smoothing, shifting and reversing all show.
PaletteEntries sample() {
    PaletteEntries p{};
    // Red equals the index, so it tells where a moved entry came from, while green and blue wrap
    // at 256: entry 7 is {7, 3, 138}.
    for (int i = 0; i < gfx::kLogicalEntries; ++i)
        p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 37) % 256),
                static_cast<uint8_t>((i * 91 + 13) % 256), kCustomEntryFlags};
    return p;
}

// Seeds the random generator before each test so that random operations repeat from run to run,
// and opens the edit state on the sample palette.
class CustomPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        seedRandom(77);
        InitialisePaletteEdit(state, palette);
    }
    void select(int a, int b) { SelectRange(state, a, b); }
    // Leaves entry i as the selection, so a test must select its own range after the last call.
    void stencil(int i) {
        select(i, i);
        StencilSelected(state);
    }

    PaletteEntries palette = sample();
    PaletteEditState state;
};

// SetUp has already opened the state once. The second opening must leave the selection alone, and
// the reversed ends 30 and 4 come back in order as 4..30.
TEST_F(CustomPaletteTest, FirstOpeningSelectsEntryZeroAndLaterOpeningsKeepTheState) {
    EXPECT_EQ(FirstSelected(state), 0);
    EXPECT_EQ(LastSelected(state), 0);
    EXPECT_EQ(state.undoPalette, palette);
    select(30, 4);
    InitialisePaletteEdit(state, palette);
    EXPECT_EQ(FirstSelected(state), 4);
    EXPECT_EQ(LastSelected(state), 30);
}

TEST_F(CustomPaletteTest, NegativeTwiceRestores) {
    select(0, 235);
    NegativeEntries(palette, state);
    // Entry 3 has green 111, which turns into 144 and then back into 111.
    EXPECT_EQ(palette[3].peGreen, 255 - sample()[3].peGreen);
    NegativeEntries(palette, state);
    EXPECT_EQ(palette, sample());
}

TEST_F(CustomPaletteTest, UndoTwiceRestoresTheStateBeforeAndAfterTheLastOperation) {
    select(20, 120);
    ShiftChannels(palette, state);
    SmoothEntries(palette, state);
    const PaletteEntries afterSmooth = palette;
    PaletteEntries afterShift = sample();
    // The expected colours are worked out with a separate state, so that the fixture's undo copy
    // is not disturbed.
    PaletteEditState scratch;
    SelectRange(scratch, 20, 120);
    ShiftChannels(afterShift, scratch);

    // Undo exchanges the palette with the undo copy. The second call therefore brings the
    // smoothing back instead of going on to undo the shift.
    UndoLastChange(palette, state);
    EXPECT_EQ(palette, afterShift);
    UndoLastChange(palette, state);
    EXPECT_EQ(palette, afterSmooth);
}

// Each operation with the range 5..200 selected (one entry for SetEntry).
struct NamedOperation {
    std::string name;
    std::function<void(PaletteEntries&, PaletteEditState&)> run;
};

std::vector<NamedOperation> everyOperation() {
    // RandomColours moves to its next variant at each call, so running the same function four
    // times in a row covers the four variants.
    auto random = [](PaletteEntries& p, PaletteEditState& s) { RandomColours(p, s); };
    return {
        {"Negative", NegativeEntries},
        {"Smooth", SmoothEntries},
        {"Rough", RoughenEntries},
        {"Shift", ShiftChannels},
        {"Gradient", GradientFill},
        {"Reverse", ReverseEntries},
        {"Random0", random},
        {"Random1", random},
        {"Random2", random},
        {"Random3", random},
        {"CopyTo", [](PaletteEntries& p, PaletteEditState& s) { CopyEntriesTo(p, s, 210, 230); }},
        {"MergeTo", [](PaletteEntries& p, PaletteEditState& s) { MergeEntriesTo(p, s, 0, 30); }},
        {"SetEntry",
         [](PaletteEntries& p, PaletteEditState& s) {
             // Narrows the selection to the one entry that is set. The loops that use this list
             // select 5..200 again before each operation.
             SelectRange(s, 7, 7);
             SetEntry(p, s, 1, 2, 3);
         }},
        {"Scale", [](PaletteEntries& p, PaletteEditState& s) { ScaleEntries(p, s, {128, 128, 128}, {40, 200, 60}); }},
    };
}

TEST_F(CustomPaletteTest, RedMaskProtectsRedInEveryOperation) {
    for (const NamedOperation& op : everyOperation()) {
        SCOPED_TRACE(op.name);
        select(5, 200);
        state.maskRed = 1;
        // The palette is not reset between operations, so the copy to compare with must be taken
        // anew each time.
        PaletteEntries before = palette;
        op.run(palette, state);
        // Closes the drag that SetEntry and ScaleEntries open; otherwise Scale would run inside
        // the drag begun by SetEntry. It does no harm after the other operations.
        EndSliderDrag(state);
        // Without this check an operation that changed nothing would pass the mask test.
        bool greenOrBlueChanged = false;
        for (int i = 0; i < gfx::kLogicalEntries; ++i) {
            ASSERT_EQ(palette[i].peRed, before[i].peRed) << "entry " << i;
            greenOrBlueChanged |= palette[i].peGreen != before[i].peGreen || palette[i].peBlue != before[i].peBlue;
        }
        EXPECT_TRUE(greenOrBlueChanged) << "the operation did nothing at all";
    }
}

// The stencils must survive the later selections. The copy source 210..230 lies outside the
// selection, so a write to the source instead of the target would show here too.
TEST_F(CustomPaletteTest, NoOperationTouchesStenciledOrUnselectedEntries) {
    stencil(50);
    stencil(51);
    for (const NamedOperation& op : everyOperation()) {
        SCOPED_TRACE(op.name);
        select(5, 200);
        PaletteEntries before = palette;
        op.run(palette, state);
        EndSliderDrag(state);
        for (int i = 0; i < gfx::kLogicalEntries; ++i) {
            if (i < 5 || i > 200 || i == 50 || i == 51) {
                ASSERT_EQ(palette[i], before[i]) << "entry " << i;
            }
        }
    }
}

TEST_F(CustomPaletteTest, StenciledEntryInsideAGradientKeepsItsColour) {
    stencil(15);
    select(10, 20);
    GradientFill(palette, state);
    const PaletteEntries old = sample();
    EXPECT_EQ(palette[15], old[15]);
    EXPECT_EQ(palette[20], old[20]);
    // Red rises by one per entry in the sample, so a gradient leaves it as it was and only green
    // and blue can prove the blend. Green runs from 114 to 228: at i = 3 it is (3 * 228 + 7 * 114)
    // / 10 = 148.
    for (int i = 0; i < 10; ++i) {
        if (i == 5) continue;
        EXPECT_EQ(palette[10 + i].peGreen, (i * old[20].peGreen + (10 - i) * old[10].peGreen) / 10) << i;
        EXPECT_EQ(palette[10 + i].peBlue, (i * old[20].peBlue + (10 - i) * old[10].peBlue) / 10) << i;
    }
}

TEST_F(CustomPaletteTest, GradientAndReverseNeedAnEntryBetweenTheEnds) {
    select(10, 11);
    // Opening the state filled the undo copy with this same palette, so it is blanked to make an
    // unwanted copy visible.
    state.undoPalette = {};
    GradientFill(palette, state);
    ReverseEntries(palette, state);
    EXPECT_EQ(palette, sample());
    EXPECT_EQ(state.undoPalette, PaletteEntries{}) << "a refused operation must not take the undo copy";

    select(10, 12);
    ReverseEntries(palette, state);
    EXPECT_EQ(palette[10], sample()[12]);
    EXPECT_EQ(palette[11], sample()[11]);
    EXPECT_EQ(palette[12], sample()[10]);
}

// In the range 10..20 entry i trades places with 30 - i, so a stencil on 12 also holds 18, while
// 13 and 17 still swap.
TEST_F(CustomPaletteTest, ReverseSkipsPairsWithAStenciledEntry) {
    stencil(12);
    select(10, 20);
    ReverseEntries(palette, state);
    const PaletteEntries old = sample();
    EXPECT_EQ(palette[10], old[20]);
    EXPECT_EQ(palette[12], old[12]); // its partner 18 stays too
    EXPECT_EQ(palette[18], old[18]);
    EXPECT_EQ(palette[13], old[17]);
}

TEST_F(CustomPaletteTest, CopyToStretchesOrThinsTheSource) {
    const PaletteEntries old = sample();
    select(0, 9);
    // The current selection becomes the source, and the one made next becomes the target.
    BeginCopy(state, PendingCopy::copyTo);
    select(100, 119);
    RunPendingCopy(palette, state);
    // Ten source entries fill twenty targets, so each is used twice. The five targets further down
    // take every second source entry instead.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(palette[100 + k], old[k / 2]) << k;
    EXPECT_EQ(state.pendingCopy, PendingCopy::none);

    select(200, 204);
    CopyEntriesTo(palette, state, 0, 9);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(palette[200 + k], old[2 * k]) << k;
}

// The source position advances only on targets that are written: 102 takes source 1, not 2, and
// source entry 3 is left over.
TEST_F(CustomPaletteTest, StenciledTargetsDoNotUseUpTheSource) {
    const PaletteEntries old = sample();
    stencil(101);
    select(100, 103);
    CopyEntriesTo(palette, state, 0, 3);
    EXPECT_EQ(palette[100], old[0]);
    EXPECT_EQ(palette[101], old[101]);
    EXPECT_EQ(palette[102], old[1]);
    EXPECT_EQ(palette[103], old[2]);
}

TEST_F(CustomPaletteTest, OverlappingCopyAndMergeReadThePaletteAsItWas) {
    const PaletteEntries old = sample();
    select(5, 14);
    CopyEntriesTo(palette, state, 0, 9);
    // Copying in place from the front would fail at k = 5, because entry 5 would already hold the
    // colour of entry 0.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(palette[5 + k], old[k]) << k;

    palette = old;
    select(1, 1);
    MergeEntriesTo(palette, state, 0, 0);
    // The average rounds down: green 0 and 37 give 18.
    EXPECT_EQ(palette[1].peGreen, (old[0].peGreen + old[1].peGreen) >> 1);
    EXPECT_EQ(palette[1].peBlue, (old[0].peBlue + old[1].peBlue) >> 1);
}

TEST_F(CustomPaletteTest, SliderDragScalesFromTheSnapshotTaken) {
    const PaletteEntries old = sample();
    select(40, 60);
    ScaleEntries(palette, state, {128, 128, 0}, {200, 128, 90});
    // The new start values 7 are ignored and the ratio is 64 / 128 on the snapshot: red 40 becomes
    // 20. Scaling the result of the first move, 62, would give 31.
    ScaleEntries(palette, state, {7, 7, 7}, {64, 255, 90}); // later moves keep the first start values
    for (int i = 40; i <= 60; ++i) {
        EXPECT_EQ(palette[i].peRed, old[i].peRed * 64 / 128) << i;
        EXPECT_EQ(palette[i].peGreen, std::min(255, old[i].peGreen * 255 / 128)) << i;
        EXPECT_EQ(palette[i].peBlue, old[i].peBlue) << "no ratio from a start of 0";
    }
    EndSliderDrag(state);
    // Both moves belong to one drag, so a single undo takes back the two of them.
    UndoLastChange(palette, state);
    EXPECT_EQ(palette, old);
}

TEST_F(CustomPaletteTest, OneEntrySliderDragIsUndoneAsAWhole) {
    select(9, 9);
    // Five moves in one drag must keep the undo copy from before the first move.
    for (int v = 10; v <= 50; v += 10) SetEntry(palette, state, v, 300, -4);
    EXPECT_EQ(palette[9], (PaletteEntry{50, 255, 0, 1})); // slider values kept to 0..255
    EndSliderDrag(state);
    UndoLastChange(palette, state);
    EXPECT_EQ(palette, sample());
}

TEST_F(CustomPaletteTest, RandomRunsTheFourVariantsInTurn) {
    select(0, 235);
    // Six runs go past the wrap, so the variant counter reads 1, 2, 3, 0, 1, 2.
    for (int n = 0; n < 6; ++n) {
        const PaletteEntries before = palette;
        RandomColours(palette, state);
        EXPECT_NE(palette, before) << "run " << n;
        EXPECT_EQ(state.undoPalette, before);
        EXPECT_EQ(state.randomVariant, (n + 1) % 4);
    }
}

TEST(RandomGradient, BouncesOffTheEnds) {
    PaletteEntries p{};
    seedRandom(5);
    // Draws the start colour that RandomGradient will draw itself after the same seed, which
    // relies on its taking red, green and blue in this order first.
    const int32_t r = rand() & 255, g = rand() & 255, b = rand() & 255;
    seedRandom(5);
    RandomGradient(p, 9, 0, -7);
    // A step that would leave 0..255 is not taken for that entry: from red 250 the step 9 would
    // reach 259, so entry 0 stays at 250.
    EXPECT_EQ(p[0].peRed, r + 9 <= 255 ? r + 9 : r);
    EXPECT_EQ(p[0].peGreen, g);
    EXPECT_EQ(p[0].peBlue, b >= 7 ? b - 7 : b);
    for (int i = 1; i < gfx::kLogicalEntries; ++i) {
        EXPECT_EQ(std::abs(p[i].peRed - p[i - 1].peRed) % 9, 0) << "red moves by whole steps or rests at an edge";
        EXPECT_EQ(p[i].peFlags, kCustomEntryFlags);
    }
}

} // namespace
} // namespace lumio
