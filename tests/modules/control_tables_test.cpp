/*
 * Checks the control tables of the built-in module kinds and the few operations that go with them.
 * Modules are created without a display, and their control slots are compared with rules common to
 * the kinds, with the shared rows for strength and draw window, and with chosen rows of each
 * kind's own table. Separate tests cover plug-in modules, which start with no controls and define
 * their own, and the draw gate, whose phase is state shared by the modules. The gate test
 * therefore resets that state before it counts the draw calls of each kind.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/random.h"
#include "framework/module.h"
#include "framework/module_kit.h"
#include "module_rig.h"
#include "modules/kinds.h"
#include "modules/random.h"
#include "modules/raster/bitmap.h"
#include "modules/raster/effect.h"
#include "modules/raster/pattern.h"
#include "modules/raster/plasma.h"
#include "modules/raster/ray.h"
#include "modules/raster/stain.h"
#include "modules/raster/wave.h"
#include "modules/raster/wipe.h"
#include "modules/vector/bezier.h"
#include "modules/vector/cube.h"
#include "modules/vector/cyclic.h"
#include "modules/vector/flow.h"
#include "modules/vector/line.h"
#include "modules/vector/polygon.h"
#include "modules/vector/sphere.h"
#include "modules/vector/squiggle.h"
#include "modules/vector/star.h"
#include "modules/vector/vortex.h"
#include "modules/vector/wander.h"
#include "modules/vector/whip.h"

namespace lumio {
namespace {

// The lists are static, so they outlive the modules made from them and are shared by successive
// calls. The caller owns the returned module, which goes away at the end of the caller's scope.
std::unique_ptr<ModuleContext> make(int kind) {
    static ModuleLists lists;
    return createModule(lists, kind, 0);
}

// The numbers index kKindNames and are passed to make. They are not contiguous: 20 and 21 are left
// out. The loops below cover what is listed here, so a kind missing from this list gets none of
// the common checks.
constexpr int kBuiltInKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22};

// A defined control holds exactly what the row says.
void expectDefinedAs(const ControlSlot& c, const ControlDef& row) {
    // The trace puts the control's name in front of a failure, since the numeric comparisons below
    // would not say which row they belong to. The row's slot is not compared here: the caller has
    // already used it to pick the control.
    SCOPED_TRACE(std::string(row.name));
    EXPECT_EQ(c.defined, 1);
    EXPECT_EQ(c.nameText(), row.name);
    EXPECT_EQ(c.registrySlot, row.registrySlot);
    EXPECT_EQ(c.absMin, row.absMin);
    EXPECT_EQ(c.absMax, row.absMax);
    EXPECT_EQ(c.rangeLo, row.rangeLo);
    EXPECT_EQ(c.rangeHi, row.rangeHi);
    EXPECT_EQ(c.value, row.value);
    EXPECT_EQ(c.source, row.source);
    EXPECT_EQ(c.sense, row.sense);
    EXPECT_EQ(c.modulatable, row.modulatable);
}

// Rules every kind's table keeps: the values, ranges and senses make sense,
// names and registry slots are not given twice (two controls under one
// registry slot would share their stored values), and the common controls
// sit where the module kit puts them.
TEST(ControlTables, EveryKindKeepsTheCommonRules) {
    // Common controls that are not in the kit's usual slot in one kind or
    // another: the centres have none, and Sphere keeps "Clip Tiles" in 4.
    const std::pair<std::string_view, int> kitSlots[] = {
        {kDurationName, kDurationSlot}, {"Strength", kStrengthSlot},   {"X Tiling", kXTilingSlot},
        {"Y Tiling", kYTilingSlot},     {"Tile Type", kTileTypeSlot}, {"Symmetry", kSymmetrySlot},
        {"Sweep", kSweepSlot},          {"Draw Start", kDrawStartSlot}, {"Draw Stop", kDrawStopSlot}};
    for (int kind : kBuiltInKinds) {
        SCOPED_TRACE(std::string(kKindNames[kind]));
        auto m = make(kind);
        ASSERT_TRUE(m);
        // Both sets are made anew for each kind, so names and registry slots must be unique within
        // a kind but may repeat between kinds. Registry slot 3, for instance, is "Duration" in
        // Vortex and "Type I" in Cyclic.
        std::set<std::string> names;
        std::set<int32_t> registry;
        for (int slot = 0; slot < kControlSlots; ++slot) {
            const ControlSlot& c = m->control(slot);
            if (!c.defined) continue;
            EXPECT_TRUE(names.insert(std::string(c.nameText())).second) << c.nameText();
            // -1 is exempt from the uniqueness rule because several controls of one kind may carry
            // it, as "Sweep" in Polygon does along with other kinds' centres.
            if (c.registrySlot != -1) {
                EXPECT_TRUE(registry.insert(c.registrySlot).second) << c.nameText() << " reg " << c.registrySlot;
            }
            EXPECT_LE(c.absMin, c.value) << c.nameText();
            EXPECT_LE(c.value, c.absMax) << c.nameText();
            // The range may be given in either order, so its smaller end is held against the lower
            // limit and its larger end against the upper one. The start value is tested against
            // the absolute limits and may lie outside the range.
            EXPECT_LE(c.absMin, std::min(c.rangeLo, c.rangeHi)) << c.nameText();
            EXPECT_LE(std::max(c.rangeLo, c.rangeHi), c.absMax) << c.nameText();
            EXPECT_EQ(c.sense, 10) << c.nameText();
            EXPECT_TRUE(c.source == kSourceSet || c.source == kSourceRandom) << c.nameText();
            EXPECT_EQ(c.oscPhase, 0.5f);
            // The check runs from name to slot: a kind may lack any of these controls, but one
            // that has the name must keep it in the kit's slot. Code that reaches a control
            // through a kit slot number would otherwise read a different control.
            for (const auto& [name, kitSlot] : kitSlots)
                EXPECT_TRUE(c.nameText() != name || slot == kitSlot) << name << " in slot " << slot;
        }
        expectDefinedAs(m->control(kStrengthSlot), strengthRow());
        // Star and Wander never restart themselves.
        const bool restarts = kind != kKindStar && kind != kKindWander;
        // For the two kinds that do not restart, the expected name is empty, so this also checks
        // that they put no other named control in the duration slot.
        EXPECT_EQ(m->control(kDurationSlot).nameText(), restarts ? kDurationName : "");
        // Random has no draw window, so its slots are not held to the two window rows. Its
        // strength row was still checked above.
        if (kind != kKindRandom) {
            expectDefinedAs(m->control(kDrawStartSlot), drawStartRow());
            expectDefinedAs(m->control(kDrawStopSlot), drawStopRow());
        }
    }
}

TEST(ControlTables, EachKindDeclaresItsOwnControls) {
    // Each kind's count of controls, and rows of its table, named by its slot names.
    struct Fact {
        // The count belongs to the whole kind and is repeated in each of its rows; the row
        // describes a single slot. After the slot come registry slot, name, absolute limits,
        // range, start value, source, sense and modulatable. Wipe's "X Tiling" thus allows 1 to 20
        // but draws from 3 to 8, starting at 4.
        int kind;
        int controls;
        ControlDef row;
    };
    const Fact facts[] = {
        {kKindBezier, 16, {bezier_slot::kTileType, 8, "Tile Type", 0, 5, 0, 5, 0, kSourceSet, 10, 0}},
        {kKindBezier, 16, {bezier_slot::kSymmetry, 1, "Symmetry", 1, 32, 1, 32, 10, kSourceSet, 10, 1}},
        {kKindBezier, 16, {bezier_slot::kXCenter, -1, "X Center", 0, 100, 0, 100, 50, kSourceSet, 10, 1}},
        {kKindPolygon, 12, {polygon_slot::kSweep, -1, "Sweep", 1, 360, 1, 360, 360, kSourceSet, 10, 1}},
        {kKindStar, 22, {star_slot::kZRevolve, 5, "Z Revolve", -99, 99, -99, 99, 0, kSourceSet, 10, 1}},
        {kKindCyclic, 28, {cyclic_slot::kRotation2, 15, "Rotation  (2)", -100, 100, -100, 100, 10, kSourceSet, 10, 1}},
        {kKindCyclic, 28, {cyclic_slot::kTypeI, 3, "Type I", 1, 8, 1, 8, 1, kSourceRandom, 10, 0}},
        {kKindLine, 21, {line_slot::kColors, -1, "Colors", 1, 400, 1, 400, 1, kSourceSet, 10, 0}},
        {kKindSquiggle, 19, {squiggle_slot::kLatheY, 2, "Lathe Y", 2, 100, 2, 100, 25, kSourceSet, 10, 0}},
        {kKindWhip, 26, {whip_slot::kSides2, 22, "Sides (2)", 1, 10, 1, 10, 4, kSourceSet, 10, 0}},
        {kKindFlow, 22, {flow_slot::kSides, 0, "Sides", 3, 20, 3, 20, 5, kSourceSet, 10, 1}},
        {kKindFlow, 22, {flow_slot::kClipTiles, -1, "Clip Tiles", 0, 1, 0, 1, 1, kSourceSet, 10, 0}},
        {kKindVortex, 20, {vortex_slot::kXCenter, -1, "X Center", 0, 100, 0, 100, 50, kSourceSet, 10, 1}},
        {kKindVortex, 20, {vortex_slot::kDuration, 3, "Duration", 0, 1000, 0, 1000, 20, kSourceSet, 10, 0}},
        {kKindWander, 20, {wander_slot::kDiameter, 21, "Diameter", 1, 320, 1, 320, 80, kSourceSet, 10, 1}},
        {kKindWander, 20, {wander_slot::kXTiling, 10, "X Tiling", 1, 20, 1, 20, 2, kSourceSet, 10, 1}},
        {kKindCube, 22, {cube_slot::kBlockZRotate, 22, "Block Z Rotate", 0, 100, 10, 20, 11, kSourceRandom, 10, 1}},
        {kKindSphere, 18, {sphere_slot::kRadius, 7, "Radius", 0, 100, 0, 100, 100, kSourceRandom, 10, 1}},
        {kKindSphere, 18, {sphere_slot::kTileType, 6, "Tile Type", 0, 5, 0, 5, 0, kSourceSet, 10, 0}},
        {kKindSphere, 18, {sphere_slot::kClipTiles, 4, "Clip Tiles", 0, 1, 0, 1, 0, kSourceSet, 10, 0}},
        {kKindPlasma, 10, {plasma_slot::kEffect, 2, "Effect", 0, 20, 0, 20, 0, kSourceRandom, 10, 0}},
        {kKindPlasma, 10, {plasma_slot::kXTiling, 10, "X Tiling", 1, 16, 1, 16, 1, kSourceSet, 10, 0}},
        {kKindPattern, 17, {pattern_slot::kParametric, 8, "Parametric", 0, 1, 0, 1, 0, kSourceSet, 10, 0}},
        {kKindPattern, 17, {pattern_slot::kFolding, 7, "Folding", 0, 20, 0, 20, 0, kSourceSet, 10, 1}},
        {kKindStain, 14, {stain_slot::kXTiling, 10, "X Tiling", 1, 20, 1, 20, 1, kSourceSet, 10, 1}},
        {kKindWave, 21, {wave_slot::kTypeII, 1, "Type II", 0, 13, 0, 13, 7, kSourceRandom, 10, 0}},
        {kKindWave, 21, {wave_slot::kYPelSize, 19, "Y PEL Size", 1, 100, 1, 100, 1, kSourceSet, 10, 0}},
        {kKindWave, 21, {wave_slot::kSymmetry, 14, "Symmetry", 0, 20, 0, 20, 1, kSourceSet, 10, 1}},
        {kKindBitmap, 9, {bitmap_slot::kFileOrScreen, 5, "File or Screen", 0, 1, 0, 1, 0, kSourceSet, 10, 0}},
        {kKindRay, 14, {ray_slot::kShiftRate, 4, "Shift Rate", -500, 500, -500, 500, 3, kSourceSet, 10, 1}},
        {kKindEffect, 12, {effect_slot::kXStrength, -1, "X Strength", 10, 500, 10, 500, 100, kSourceSet, 10, 0}},
        {kKindWipe, 11, {wipe_slot::kYStep, 2, "Y Step", 1, 100, 1, 10, 8, kSourceRandom, 10, 0}},
        {kKindWipe, 11, {wipe_slot::kXTiling, 10, "X Tiling", 1, 20, 3, 8, 4, kSourceRandom, 10, 0}},
        {kKindWipe, 11, {wipe_slot::kTileType, 12, "Tile Type", 0, 3, 0, 3, 0, kSourceSet, 10, 0}},
        {kKindRandom, 7, {random_slot::kMaximum, 1, "Maximum at once", 1, 22, 1, 22, 1, kSourceSet, 10, 0}},
        {kKindRandom, 7, {random_slot::kRandomOrder, -1, "Random Order", 0, 1, 0, 1, 1, kSourceSet, 10, 0}},
        {kKindRandom, 7, {random_slot::kDuration, 2, "Duration", 1, 1000, 1, 1000, 16, kSourceSet, 10, 0}},
    };
    for (const Fact& f : facts) {
        SCOPED_TRACE(std::string(kKindNames[f.kind]) + " slot " + std::to_string(f.row.slot));
        auto m = make(f.kind);
        int defined = 0;
        // The defined flag is 0 or 1, so adding it up counts the controls. A control added to or
        // dropped from a table shows up here even when no row below names it, and the count must
        // then be changed in every row of that kind.
        for (const ControlSlot& c : m->controls) defined += c.defined;
        EXPECT_EQ(defined, f.controls);
        expectDefinedAs(m->control(f.row.slot), f.row);
    }
}

// The shared registry slots the two kinds once declared are split apart
// while the settings-file names stay as they were.
TEST(ControlTables, FormerlySharedRegistrySlotsAreSeparate) {
    auto cyclic = make(kKindCyclic);
    // "Type I" keeps registry slot 3, so the diameter has to be the one that lies elsewhere. Two
    // controls under one registry slot would load and save the same stored value.
    EXPECT_EQ(cyclic->control(cyclic_slot::kTypeI).registrySlot, 3);
    EXPECT_NE(cyclic->control(cyclic_slot::kDiameter).registrySlot, 3);
    auto sphere = make(kKindSphere);
    EXPECT_EQ(sphere->control(sphere_slot::kClip).nameText(), "Clip");
    // In Sphere neither number is fixed here; what matters is that the two differ.
    EXPECT_NE(sphere->control(sphere_slot::kClip).registrySlot, sphere->control(sphere_slot::kSymmetry).registrySlot);
}

TEST(ControlTables, PlugInStrengthAndItsOwnDefiner) {
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindPlugIn);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ops.draw, nullptr);
    // A plug-in starts with an empty table and no draw operation, so code that handles modules of
    // this kind must expect ops.draw to be null until one is supplied.
    for (const ControlSlot& c : m->controls) EXPECT_EQ(c.defined, 0);
    definePluginStrength(*m);
    // The built-in kinds' "Strength", except that every source may drive it.
    expectDefinedAs(m->control(kStrengthSlot), strengthRow().withModulatable(1));
    // A return of 0 means the definition was refused. The strength slot is already taken, and the
    // name read back shows that the refused call left it as it was. Slot 32 is refused in the same
    // way.
    EXPECT_EQ(pluginDefineControl(*m, kStrengthSlot, "Mine", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    EXPECT_EQ(m->control(kStrengthSlot).nameText(), "Strength");
    EXPECT_EQ(pluginDefineControl(*m, 32, "Past", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    // A return of 1 means the control was defined. No registry slot is passed in: the control gets
    // its own slot number, here 4, as its registry slot.
    EXPECT_EQ(pluginDefineControl(*m, 4, "Speed", 0, 5, 1, 4, 2, kSourceOscillate, 5, 1), 1);
    EXPECT_EQ(m->control(4).registrySlot, 4);
    EXPECT_EQ(m->control(4).source, kSourceOscillate);
}

// Every kind with a draw window asks it once per draw call, before anything
// else, so every kind moves the gate phase all modules share the same way, and
// answers 42 while the window is shut.
using DrawWindow = ModuleTest;
TEST_F(DrawWindow, EveryKindsDrawMovesTheSharedGatePhaseOncePerCall) {
    // Two direct asks give the phase that two draw calls must reach. This is the reference for
    // every kind, so it has to be taken from the same starting state that resetEvaluatorState
    // restores in the loop.
    drawWindowOpen(0, 100);
    drawWindowOpen(0, 100);
    const float afterTwoAsks = evaluatorState().gatePhase;
    // Guards the comparison below: if the phase stood still at 50, a draw that did not ask the
    // gate would pass as well.
    ASSERT_NE(afterTwoAsks, 50.0f);
    for (int kind : kBuiltInKinds) {
        if (kind == kKindRandom) continue; // it has no draw window
        SCOPED_TRACE(std::string(kKindNames[kind]));
        ModuleRig rig(kind, 32, 24);
        rig.begin(5);
        // The reset comes after begin, so that whatever starting the module did to the shared
        // state is not counted along with the two draws.
        resetEvaluatorState();
        // Vortex answers 42 after a drawn call too, so the display loop draws it once per frame.
        const int32_t drawn = kind == kKindVortex ? kDrawWindowClosed : 0;
        EXPECT_EQ(rig.draw(), drawn);
        EXPECT_EQ(rig.draw(), drawn);
        // Equality catches both mistakes: a kind that skips the gate leaves the phase short, and
        // one that asks twice in a call moves it too far.
        EXPECT_EQ(evaluatorState().gatePhase, afterTwoAsks);
        // A window no gate level reaches.
        rig.set(kDrawStartSlot, 101).set(kDrawStopSlot, 101);
        EXPECT_EQ(rig.draw(), kDrawWindowClosed);
    }
}

TEST(ControlTables, StagingKindsStartTheirControlsAndDrawNothing) {
    ModuleLists lists;
    ModuleContext* wipe = addModule(lists, kKindWipe);
    // The order is allocate, start, draw, free. The state has to exist before start fills it, and
    // free must leave the pointer empty, as checked at the end.
    ASSERT_EQ(wipe->ops.allocate(*wipe), 0);
    EXPECT_TRUE(wipe->state);
    // Start draws new values for controls with a random source, so the generator is seeded first
    // to make the run repeatable.
    seedRandom(7);
    wipe->ops.start(*wipe);
    EXPECT_GE(wipe->control(wipe_slot::kXTiling).value, 3); // drawn from 3..8
    EXPECT_LE(wipe->control(wipe_slot::kXTiling).value, 8);
    EXPECT_EQ(wipe->ops.draw(*wipe), 0);
    wipe->ops.free(*wipe);
    EXPECT_FALSE(wipe->state);
    // Polygon, Wander and Effect use the shared free.
    for (int kind : {kKindPolygon, kKindWander, kKindEffect})
        EXPECT_EQ(builtInOperations(kind)->free, &freeModuleState) << kind;
}

} // namespace
} // namespace lumio
