// The Standard palette panel (edits landing in the right channels) and the
// Custom palette editor (the grid, the selection, masks, sliders, the
// operations and palette files) over the edited display's palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/custom_palette_panel.h"
#include "config/standard_palette_panel.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

using P = PaletteParameter;

// The panel works directly on the palette of the edited display, so the tests change things
// through the panel and read the result from the display, or the other way round.
class StandardPaletteTest : public ConfigTest {
protected:
    // Returns a reference into the live palette, indexed by parameter and then by channel: 0 is
    // red, 1 green and 2 blue.
    PaletteControl& at(int p, int c) { return display.palette().controls[p][c]; }
    // slidersMoved() takes the positions of all rows at once. A test therefore reads what is
    // shown, changes one entry and hands everything back, so that the other rows arrive unmoved.
    std::array<SliderPositions, kPaletteParameters> slidersShown(StandardPalettePanel& panel) {
        std::array<SliderPositions, kPaletteParameters> s{};
        for (int p = 0; p < kPaletteParameters; ++p)
            s[p] = {panel.control(p).value, panel.control(p).rangeLo, panel.control(p).rangeHi};
        return s;
    }
    // The panel takes this variable from outside and writes the chosen channel into it, so the
    // choice outlives the panel.
    int channel = 0;
};

TEST_F(StandardPaletteTest, AllChangesEveryChannelAndShowsRed) {
    ResetPaletteDefaults(display.palette());
    StandardPalettePanel panel(*session, updateTimer, channel);
    panel.selectChannel(kChannelAll);
    // "All" has no values of its own to show, so the panel shows channel 0 while an edit goes to
    // all three.
    EXPECT_EQ(panel.shownChannel(), 0);
    auto s = slidersShown(panel);
    s[P::Scale].value = 40;
    panel.slidersMoved(s, false);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(at(P::Scale, c).value, 40) << c;
    panel.selectChannel(1);
    EXPECT_EQ(panel.control(P::Scale).value, 40) << "green shows the same value";
    EXPECT_EQ(channel, 1) << "the page keeps the channel";
    EXPECT_TRUE(session->displayChanged());
}

TEST_F(StandardPaletteTest, OneChannelChangesAloneUnlessCtrlIsHeld) {
    ResetPaletteDefaults(display.palette());
    StandardPalettePanel panel(*session, updateTimer, channel);
    // Blue is selected for the whole test. Calls whose last argument is false may change only
    // channel 2; those with true, for Ctrl held, change all three.
    panel.selectChannel(2);
    auto s = slidersShown(panel);
    s[P::Density].value = 33;
    panel.slidersMoved(s, false);
    EXPECT_EQ(at(P::Density, 2).value, 33);
    // The 6 here and the 3 below are the defaults set by the reset above, which shows that red was
    // left alone.
    EXPECT_EQ(at(P::Density, 0).value, 6);
    // Text above the limit is still accepted: "99" is stored as 50 and the call returns true.
    EXPECT_TRUE(panel.readBox(P::Direction, RowField::RangeHi, "99"));
    EXPECT_EQ(at(P::Direction, 2).rangeHi, 50) << "clamped to the parameter's limit";
    EXPECT_EQ(at(P::Direction, 0).rangeHi, 3);

    panel.setEffect(ChannelEffect::Blackout, false);
    EXPECT_EQ(display.palette().channelEffect[2], ChannelEffect::Blackout);
    EXPECT_NE(display.palette().channelEffect[0], ChannelEffect::Blackout);
    panel.setEffect(ChannelEffect::Custom, true);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(display.palette().channelEffect[c], ChannelEffect::Custom);
    EXPECT_EQ(panel.effect(), ChannelEffect::Custom);

    panel.setSource(P::MorphRate, kSourceOscSlow, true);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(at(P::MorphRate, c).source, kSourceOscSlow);
    // An oscillating source moves within a range, so the range and sense fields show and the
    // single value hides. With kSourceSet it is the other way round.
    EXPECT_EQ(panel.rowShows(P::MorphRate), (RowShows{.value = false, .range = true, .sense = true}));
    panel.setSource(P::MorphRate, kSourceSet, false);
    EXPECT_EQ(at(P::MorphRate, 2).source, kSourceSet);
    EXPECT_EQ(at(P::MorphRate, 1).source, kSourceOscSlow);
    EXPECT_EQ(panel.rowShows(P::MorphRate), (RowShows{.value = true, .range = false, .sense = false}));

    // Fifteen steps are enough to run into the limit, where sense has to stop rather than go on or
    // wrap. The steps down are made without Ctrl, so only blue falls to the minimum.
    for (int i = 0; i < 15; ++i) panel.senseDelta(P::Intensity, 1, true);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(at(P::Intensity, c).sense, kMaxSense);
    for (int i = 0; i < 15; ++i) panel.senseDelta(P::Intensity, -1, false);
    EXPECT_EQ(at(P::Intensity, 2).sense, kMinSense);
    EXPECT_EQ(at(P::Intensity, 0).sense, kMaxSense);
    EXPECT_EQ(panel.textColour(), 0x000080u);
}

TEST_F(StandardPaletteTest, TimingParametersTakeSetAndRandomOnly) {
    StandardPalettePanel panel(*session, updateTimer, channel);
    for (int p : {P::Seconds, P::CycleRate, P::Event}) {
        EXPECT_FALSE(panel.modulatable(p));
        // The palette is not reset in this test, so the source is whatever the display came with.
        // It is read first, to show that the refused setting left it as it was.
        const int32_t before = at(p, 0).source;
        panel.setSource(p, kSourceOscillate, false);
        EXPECT_EQ(at(p, 0).source, before) << panel.label(p);
        panel.setSource(p, kSourceRandom, false);
        EXPECT_EQ(at(p, 0).source, kSourceRandom);
    }
}

TEST_F(StandardPaletteTest, ResetRestoresTheTableButKeepsEffectsAndCustomColours) {
    StandardPalettePanel panel(*session, updateTimer, channel);
    // With "All" selected, the effect and the value below reach every channel, so the loop after
    // the reset can check each of them.
    panel.selectChannel(kChannelAll);
    panel.setEffect(ChannelEffect::Coarse, false);
    EXPECT_TRUE(panel.readBox(P::Event, RowField::Value, "7"));
    // Written past the panel, straight into the palette, as a mark that reset() has to leave in
    // place.
    display.palette().customPalette[9] = {1, 2, 3, 1};
    panel.reset();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(at(P::Event, c).value, kPaletteParameterTable[P::Event].value);
        EXPECT_EQ(display.palette().channelEffect[c], ChannelEffect::Coarse);
    }
    EXPECT_EQ(display.palette().customPalette[9], (gfx::PaletteEntry{1, 2, 3, 1}));
}

TEST_F(StandardPaletteTest, ASavedDisplayHoldsTheEditedChannel) {
    StandardPalettePanel panel(*session, updateTimer, channel);
    panel.selectChannel(1);
    ASSERT_TRUE(panel.readBox(P::Intensity, RowField::Value, "150"));
    ASSERT_TRUE(SaveDisplay("Greens", display));
    Display loaded;
    LoadDisplayFile("Greens", loaded);
    // Green comes back as 150 and red as it is in memory, so the file keeps the channels apart and
    // in order.
    EXPECT_EQ(loaded.palette().controls[P::Intensity][1].value, 150);
    EXPECT_EQ(loaded.palette().controls[P::Intensity][0].value, display.palette().controls[P::Intensity][0].value);
}

// ---- the custom palette editor

class CustomPaletteTest : public ConfigTest {
protected:
    // Gives each entry a colour that tells its index: entry 7 is red 7, green 248 and blue 3, the
    // half being truncated. After an operation the red value alone shows which entry a colour came
    // from.
    void SetUp() override {
        ConfigTest::SetUp();
        for (int i = 0; i < 236; ++i)
            colours()[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 1};
        panel.emplace(*session, updateTimer, state);
    }
    PaletteEntries& colours() { return display.palette().customPalette; }
    // Plays a whole mouse selection. The release is part of it, because a selection is complete
    // only then. Equal arguments select a single entry.
    void select(int from, int to) {
        panel->press(from);
        panel->drag(to);
        panel->release();
    }
    PaletteEditState state{};
    std::optional<CustomPalettePanel> panel;
};

TEST_F(CustomPaletteTest, TheGridMapsPointsToEntries) {
    // 16 x 15 cells inside 2 pixels left and top and 3 right and bottom.
    const int w = 16 * 10 + 5, h = 15 * 8 + 5;
    EXPECT_EQ(gridEntryAt(w, h, 2, 2), 0);
    // x is 161 here, the last pixel of the last column: 159 pixels into the grid, at 10 per cell,
    // is column 15.
    EXPECT_EQ(gridEntryAt(w, h, 2 + 10 * 15 + 9, 2), 15);
    // Column 1 of row 1 is entry 16 + 1 = 17, since each row holds 16 entries.
    EXPECT_EQ(gridEntryAt(w, h, 2 + 10, 2 + 8), 17);
    // Row 14 starts at entry 224, and column 11 makes it 235, the last entry. The cells to the
    // right of it have no entry and give 235 too.
    EXPECT_EQ(gridEntryAt(w, h, 2 + 10 * 11, 2 + 8 * 14), 235);
    EXPECT_EQ(gridEntryAt(w, h, 2 + 10 * 13, 2 + 8 * 14), 235) << "past the last entry";
    EXPECT_EQ(gridEntryAt(w, h, 0, 0), 235) << "in the border";
    // The way back from an entry to its cell: entry 17 starts at 2 + 10 = 12 across and 2 + 8 = 10
    // down, and ends at 22.
    const GridCell c = gridCell(w, h, 17);
    EXPECT_EQ(c.left, 12);
    EXPECT_EQ(c.top, 10);
    EXPECT_EQ(c.right, 22);
}

TEST_F(CustomPaletteTest, TheMouseSelectsARangeEitherWay) {
    EXPECT_TRUE(panel->selected(0)) << "entry 0 at the first opening";
    // The drag runs backwards, from 40 to 30. The first and last selected entries must still come
    // out in rising order.
    panel->press(40);
    panel->drag(30);
    EXPECT_TRUE(panel->dragging());
    panel->release();
    EXPECT_EQ(FirstSelected(state), 30);
    EXPECT_EQ(LastSelected(state), 40);
    // Several entries have no single colour to show, so the sliders rest at 128, the position that
    // leaves colours unscaled.
    EXPECT_EQ(panel->sliders(), (std::array<int32_t, 3>{128, 128, 128}));
    select(7, 7);
    EXPECT_EQ(panel->sliders(), (std::array<int32_t, 3>{7, 248, 3})) << "one entry shows its colour";
    EXPECT_FALSE(panel->gradientEnabled());
    select(10, 11);
    EXPECT_TRUE(panel->gradientEnabled()) << "two entries: the buttons are there, the operations do nothing";
    const PaletteEntries before = colours();
    panel->apply(PaletteOperation::Gradient);
    panel->apply(PaletteOperation::Reverse);
    EXPECT_EQ(colours(), before);
}

TEST_F(CustomPaletteTest, MasksAndStencilProtectAndUndoSwaps) {
    select(20, 29);
    // The stencil takes the entries selected now, 20 to 29, and stays on them when the selection
    // moves on.
    panel->apply(PaletteOperation::Stencil);
    select(25, 25);
    EXPECT_TRUE(panel->stenciled(25));
    select(0, 50);
    panel->toggleMask(0);
    EXPECT_FALSE(panel->sliderEnabled(0));
    const PaletteEntries before = colours();
    panel->apply(PaletteOperation::Negative);
    for (int i = 0; i <= 50; ++i) {
        EXPECT_EQ(colours()[i].peRed, before[i].peRed) << "red is masked";
        const bool stenciled = i >= 20 && i <= 29;
        // Entry 10 goes from green 245 to 10, while entry 25 lies under the stencil and keeps its
        // 230.
        EXPECT_EQ(colours()[i].peGreen, stenciled ? before[i].peGreen : 255 - before[i].peGreen) << i;
    }
    EXPECT_EQ(colours()[51], before[51]) << "outside the selection";
    EXPECT_TRUE(session->displayChanged());
    // Undo exchanges the current colours with the kept ones. That is why a second call brings the
    // negative back.
    panel->apply(PaletteOperation::Undo);
    EXPECT_EQ(colours(), before);
    panel->apply(PaletteOperation::Undo);
    EXPECT_NE(colours(), before) << "a second undo redoes";
}

TEST_F(CustomPaletteTest, CopyToWaitsForTheNextSelection) {
    select(0, 9);
    // This only notes the source range; the next selection names the target and carries out the
    // copy.
    panel->apply(PaletteOperation::CopyTo);
    EXPECT_EQ(colours()[100].peRed, 100) << "nothing yet";
    select(100, 119);
    // Ten entries are stretched over twenty, so target 100 + i takes source i / 2. Entry 107, for
    // example, gets the colours of entry 3.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(colours()[100 + i].peRed, i / 2) << "each source entry twice";
    // The request has to be cleared after the copy, or each later selection would be overwritten
    // as well.
    EXPECT_EQ(state.pendingCopy, PendingCopy::none);
}

TEST_F(CustomPaletteTest, SlidersSetOneEntryAndScaleSeveral) {
    select(5, 5);
    panel->slidersMoved(200, 100, 50);
    EXPECT_EQ(colours()[5], (gfx::PaletteEntry{200, 100, 50, 1}));
    // Ends the first drag. The next slider move then takes the colours it finds as its new
    // starting point.
    panel->sliderDragEnded();
    select(60, 61);
    // With several entries selected, each colour is multiplied by the position over 128. Red 60
    // becomes 60 * 64 / 128 = 30, and green 195 at 128 stays as it is.
    panel->slidersMoved(64, 128, 255);
    EXPECT_EQ(colours()[60].peRed, 30) << "half of 60";
    EXPECT_EQ(colours()[60].peGreen, 195);
    EXPECT_EQ(colours()[61].peBlue, 59) << "30 scaled by 255 / 128, truncated";
    // The drag has not ended, so scaling starts again from the original 60 and not from the 30 now
    // shown. Otherwise moving a slider back and forth would lose colour.
    panel->slidersMoved(128, 128, 128);
    EXPECT_EQ(colours()[60].peRed, 60) << "from where the drag began";
}

TEST_F(CustomPaletteTest, PaletteFilesRoundTripAndDamagedOnesChangeNothing) {
    const std::string path = tmp.path("mine.PAL");
    ASSERT_TRUE(panel->exportFile(path));
    // Changed after the export, so that the import has something to restore.
    colours()[3] = {9, 9, 9, 1};
    ASSERT_TRUE(panel->importFile(path));
    EXPECT_EQ(colours()[3], (gfx::PaletteEntry{3, 252, 1, 1}));

    const std::string plain = tmp.path("plain.pal");
    {
        // The block closes the stream, so the bytes are in the file before it is imported.
        std::ofstream out(plain, std::ios::binary);
        // Writes 256 triples of 1, 2, 3. On import the third byte becomes red, the first green and
        // the second blue, each times 4, which gives 12, 4 and 8.
        for (int k = 0; k < 256; ++k) out.put(char(1)).put(char(2)).put(char(3));
    }
    ASSERT_TRUE(panel->importFile(plain));
    EXPECT_EQ(colours()[100], (gfx::PaletteEntry{12, 4, 8, 1})) << "red from the third byte, all times 4";

    const std::string bad = tmp.path("bad.PAL");
    // The temporary stream closes at the end of this statement. Five bytes are too few for a
    // palette, so the import has to fail before it touches a colour.
    std::ofstream(bad) << "short";
    const PaletteEntries before = colours();
    host.log.clear();
    EXPECT_FALSE(panel->importFile(bad));
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(host.log, (std::vector<std::string>{"beep", "message Import Palette"}));
    EXPECT_FALSE(panel->importFile(""));
}

} // namespace
} // namespace lumio::config
