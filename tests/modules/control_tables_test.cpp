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

std::unique_ptr<ModuleContext> make(int kind) {
    static ModuleLists lists;
    return createModule(lists, kind, 0);
}

constexpr int kBuiltInKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22};

// A defined control holds exactly what the row says.
void expectDefinedAs(const ControlSlot& c, const ControlDef& row) {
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
        std::set<std::string> names;
        std::set<int32_t> registry;
        for (int slot = 0; slot < kControlSlots; ++slot) {
            const ControlSlot& c = m->control(slot);
            if (!c.defined) continue;
            EXPECT_TRUE(names.insert(std::string(c.nameText())).second) << c.nameText();
            if (c.registrySlot != -1) {
                EXPECT_TRUE(registry.insert(c.registrySlot).second) << c.nameText() << " reg " << c.registrySlot;
            }
            EXPECT_LE(c.absMin, c.value) << c.nameText();
            EXPECT_LE(c.value, c.absMax) << c.nameText();
            EXPECT_LE(c.absMin, std::min(c.rangeLo, c.rangeHi)) << c.nameText();
            EXPECT_LE(std::max(c.rangeLo, c.rangeHi), c.absMax) << c.nameText();
            EXPECT_EQ(c.sense, 10) << c.nameText();
            EXPECT_TRUE(c.source == kSourceSet || c.source == kSourceRandom) << c.nameText();
            EXPECT_EQ(c.oscPhase, 0.5f);
            for (const auto& [name, kitSlot] : kitSlots)
                EXPECT_TRUE(c.nameText() != name || slot == kitSlot) << name << " in slot " << slot;
        }
        expectDefinedAs(m->control(kStrengthSlot), strengthRow());
        // Star and Wander never restart themselves.
        const bool restarts = kind != kKindStar && kind != kKindWander;
        EXPECT_EQ(m->control(kDurationSlot).nameText(), restarts ? kDurationName : "");
        if (kind != kKindRandom) {
            expectDefinedAs(m->control(kDrawStartSlot), drawStartRow());
            expectDefinedAs(m->control(kDrawStopSlot), drawStopRow());
        }
    }
}

TEST(ControlTables, EachKindDeclaresItsOwnControls) {
    struct Fact {
        int kind;
        int controls; // how many the kind declares
        int slot;
        const char* name;
        int32_t reg, absMin, absMax, rangeLo, rangeHi, value, source, modulatable;
    };
    const Fact facts[] = {
        {kKindBezier, 16, bezier_slot::kTileType, "Tile Type", 8, 0, 5, 0, 5, 0, kSourceSet, 0},
        {kKindBezier, 16, bezier_slot::kSymmetry, "Symmetry", 1, 1, 32, 1, 32, 10, kSourceSet, 1},
        {kKindBezier, 16, bezier_slot::kXCenter, "X Center", -1, 0, 100, 0, 100, 50, kSourceSet, 1},
        {kKindPolygon, 12, polygon_slot::kSweep, "Sweep", -1, 1, 360, 1, 360, 360, kSourceSet, 1},
        {kKindStar, 22, star_slot::kZRevolve, "Z Revolve", 5, -99, 99, -99, 99, 0, kSourceSet, 1},
        {kKindCyclic, 28, cyclic_slot::kRotation2, "Rotation  (2)", 15, -100, 100, -100, 100, 10, kSourceSet, 1},
        {kKindCyclic, 28, cyclic_slot::kTypeI, "Type I", 3, 1, 8, 1, 8, 1, kSourceRandom, 0},
        {kKindLine, 21, line_slot::kColors, "Colors", -1, 1, 400, 1, 400, 1, kSourceSet, 0},
        {kKindSquiggle, 19, squiggle_slot::kLatheY, "Lathe Y", 2, 2, 100, 2, 100, 25, kSourceSet, 0},
        {kKindWhip, 26, whip_slot::kSides2, "Sides (2)", 22, 1, 10, 1, 10, 4, kSourceSet, 0},
        {kKindFlow, 22, flow_slot::kSides, "Sides", 0, 3, 20, 3, 20, 5, kSourceSet, 1},
        {kKindFlow, 22, flow_slot::kClipTiles, "Clip Tiles", -1, 0, 1, 0, 1, 1, kSourceSet, 0},
        {kKindVortex, 20, vortex_slot::kXCenter, "X Center", -1, 0, 100, 0, 100, 50, kSourceSet, 1},
        {kKindVortex, 20, vortex_slot::kDuration, "Duration", 3, 0, 1000, 0, 1000, 20, kSourceSet, 0},
        {kKindWander, 20, wander_slot::kDiameter, "Diameter", 21, 1, 320, 1, 320, 80, kSourceSet, 1},
        {kKindWander, 20, wander_slot::kXTiling, "X Tiling", 10, 1, 20, 1, 20, 2, kSourceSet, 1},
        {kKindCube, 22, cube_slot::kBlockZRotate, "Block Z Rotate", 22, 0, 100, 10, 20, 11, kSourceRandom, 1},
        {kKindSphere, 18, sphere_slot::kRadius, "Radius", 7, 0, 100, 0, 100, 100, kSourceRandom, 1},
        {kKindSphere, 18, sphere_slot::kTileType, "Tile Type", 6, 0, 5, 0, 5, 0, kSourceSet, 0},
        {kKindSphere, 18, sphere_slot::kClipTiles, "Clip Tiles", 4, 0, 1, 0, 1, 0, kSourceSet, 0},
        {kKindPlasma, 10, plasma_slot::kEffect, "Effect", 2, 0, 20, 0, 20, 0, kSourceRandom, 0},
        {kKindPlasma, 10, plasma_slot::kXTiling, "X Tiling", 10, 1, 16, 1, 16, 1, kSourceSet, 0},
        {kKindPattern, 17, pattern_slot::kParametric, "Parametric", 8, 0, 1, 0, 1, 0, kSourceSet, 0},
        {kKindPattern, 17, pattern_slot::kFolding, "Folding", 7, 0, 20, 0, 20, 0, kSourceSet, 1},
        {kKindStain, 14, stain_slot::kXTiling, "X Tiling", 10, 1, 20, 1, 20, 1, kSourceSet, 1},
        {kKindWave, 21, wave_slot::kTypeII, "Type II", 1, 0, 13, 0, 13, 7, kSourceRandom, 0},
        {kKindWave, 21, wave_slot::kYPelSize, "Y PEL Size", 19, 1, 100, 1, 100, 1, kSourceSet, 0},
        {kKindWave, 21, wave_slot::kSymmetry, "Symmetry", 14, 0, 20, 0, 20, 1, kSourceSet, 1},
        {kKindBitmap, 9, bitmap_slot::kFileOrScreen, "File or Screen", 5, 0, 1, 0, 1, 0, kSourceSet, 0},
        {kKindRay, 14, ray_slot::kShiftRate, "Shift Rate", 4, -500, 500, -500, 500, 3, kSourceSet, 1},
        {kKindEffect, 12, effect_slot::kXStrength, "X Strength", -1, 10, 500, 10, 500, 100, kSourceSet, 0},
        {kKindWipe, 11, wipe_slot::kYStep, "Y Step", 2, 1, 100, 1, 10, 8, kSourceRandom, 0},
        {kKindWipe, 11, wipe_slot::kXTiling, "X Tiling", 10, 1, 20, 3, 8, 4, kSourceRandom, 0},
        {kKindWipe, 11, wipe_slot::kTileType, "Tile Type", 12, 0, 3, 0, 3, 0, kSourceSet, 0},
        {kKindRandom, 7, random_slot::kMaximum, "Maximum at once", 1, 1, 22, 1, 22, 1, kSourceSet, 0},
        {kKindRandom, 7, random_slot::kRandomOrder, "Random Order", -1, 0, 1, 0, 1, 1, kSourceSet, 0},
        {kKindRandom, 7, random_slot::kDuration, "Duration", 2, 1, 1000, 1, 1000, 16, kSourceSet, 0},
    };
    for (const Fact& f : facts) {
        SCOPED_TRACE(std::string(kKindNames[f.kind]) + " slot " + std::to_string(f.slot));
        auto m = make(f.kind);
        int defined = 0;
        for (const ControlSlot& c : m->controls) defined += c.defined;
        EXPECT_EQ(defined, f.controls);
        const ControlSlot& c = m->control(f.slot);
        EXPECT_EQ(c.nameText(), f.name);
        EXPECT_EQ(c.registrySlot, f.reg);
        EXPECT_EQ(c.absMin, f.absMin);
        EXPECT_EQ(c.absMax, f.absMax);
        EXPECT_EQ(c.rangeLo, f.rangeLo);
        EXPECT_EQ(c.rangeHi, f.rangeHi);
        EXPECT_EQ(c.value, f.value);
        EXPECT_EQ(c.source, f.source);
        EXPECT_EQ(c.modulatable, f.modulatable);
    }
}

// The shared registry slots the two kinds once declared are split apart
// while the settings-file names stay as they were.
TEST(ControlTables, FormerlySharedRegistrySlotsAreSeparate) {
    auto cyclic = make(kKindCyclic);
    EXPECT_EQ(cyclic->control(cyclic_slot::kTypeI).registrySlot, 3);
    EXPECT_NE(cyclic->control(cyclic_slot::kDiameter).registrySlot, 3);
    auto sphere = make(kKindSphere);
    EXPECT_EQ(sphere->control(sphere_slot::kClip).nameText(), "Clip");
    EXPECT_NE(sphere->control(sphere_slot::kClip).registrySlot, sphere->control(sphere_slot::kSymmetry).registrySlot);
}

TEST(ControlTables, PlugInStrengthAndItsOwnDefiner) {
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindPlugIn);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ops.draw, nullptr);
    for (const ControlSlot& c : m->controls) EXPECT_EQ(c.defined, 0);
    definePluginStrength(*m);
    // The built-in kinds' "Strength", except that every source may drive it.
    expectDefinedAs(m->control(kStrengthSlot), strengthRow().withModulatable(1));
    EXPECT_EQ(pluginDefineControl(*m, kStrengthSlot, "Mine", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    EXPECT_EQ(m->control(kStrengthSlot).nameText(), "Strength");
    EXPECT_EQ(pluginDefineControl(*m, 32, "Past", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    EXPECT_EQ(pluginDefineControl(*m, 4, "Speed", 0, 5, 1, 4, 2, kSourceOscillate, 5, 1), 1);
    EXPECT_EQ(m->control(4).registrySlot, 4);
    EXPECT_EQ(m->control(4).source, kSourceOscillate);
}

// Every kind with a draw window asks it once per draw call, before anything
// else, so a staging kind moves the gate phase all modules share exactly as a
// drawing kind does, and answers 42 while the window is shut.
using DrawWindow = ModuleTest;
TEST_F(DrawWindow, EveryKindsDrawMovesTheSharedGatePhaseOncePerCall) {
    drawWindowOpen(0, 100);
    drawWindowOpen(0, 100);
    const float afterTwoAsks = evaluatorState().gatePhase;
    ASSERT_NE(afterTwoAsks, 50.0f);
    for (int kind : kBuiltInKinds) {
        if (kind == kKindRandom) continue; // it has no draw window
        SCOPED_TRACE(std::string(kKindNames[kind]));
        ModuleRig rig(kind, 32, 24);
        rig.begin(5);
        resetEvaluatorState();
        EXPECT_EQ(rig.draw(), 0);
        EXPECT_EQ(rig.draw(), 0);
        EXPECT_EQ(evaluatorState().gatePhase, afterTwoAsks);
        // A window no gate level reaches.
        rig.set(kDrawStartSlot, 101).set(kDrawStopSlot, 101);
        EXPECT_EQ(rig.draw(), kDrawWindowClosed);
    }
}

TEST(ControlTables, StagingKindsStartTheirControlsAndDrawNothing) {
    ModuleLists lists;
    ModuleContext* wipe = addModule(lists, kKindWipe);
    ASSERT_EQ(wipe->ops.allocate(*wipe), 0);
    EXPECT_TRUE(wipe->state);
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
