#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/random.h"
#include "framework/module.h"
#include "modules/kinds.h"

namespace lumio {
namespace {

std::unique_ptr<ModuleContext> make(int kind) {
    static ModuleLists lists;
    return createModule(lists, kind, 0);
}

constexpr int kBuiltInKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22};

// Rules every kind's table keeps: the values, ranges and senses make sense,
// names and registry slots are not given twice (two controls under one
// registry slot would share their stored values), and the common controls
// are the same everywhere.
TEST(ControlTables, EveryKindKeepsTheCommonRules) {
    for (int kind : kBuiltInKinds) {
        SCOPED_TRACE(std::string(kKindNames[kind]));
        auto m = make(kind);
        ASSERT_TRUE(m);
        std::set<std::string> names;
        std::set<int32_t> registry;
        for (const ControlSlot& c : m->controls) {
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
        }
        const ControlSlot& strength = m->control(9);
        EXPECT_EQ(strength.nameText(), "Strength");
        EXPECT_EQ(strength.registrySlot, 9);
        EXPECT_EQ(strength.absMin, -10);
        EXPECT_EQ(strength.absMax, 10);
        EXPECT_EQ(strength.value, 1);
        // Star and Wander never restart themselves.
        const bool restarts = kind != kKindStar && kind != kKindWander;
        EXPECT_EQ(m->control(8).nameText(), restarts ? "Duration" : "");
        if (kind != kKindRandom) {
            EXPECT_EQ(m->control(30).nameText(), "Draw Start");
            EXPECT_EQ(m->control(30).value, 0);
            EXPECT_EQ(m->control(31).nameText(), "Draw Stop");
            EXPECT_EQ(m->control(31).value, 100);
            EXPECT_EQ(m->control(31).registrySlot, -1);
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
        {kKindBezier, 16, 12, "Tile Type", 8, 0, 5, 0, 5, 0, kSourceSet, 0},
        {kKindBezier, 16, 14, "Symmetry", 1, 1, 32, 1, 32, 10, kSourceSet, 1},
        {kKindPolygon, 12, 15, "Sweep", -1, 1, 360, 1, 360, 360, kSourceSet, 1},
        {kKindStar, 22, 5, "Z Revolve", 5, -99, 99, -99, 99, 0, kSourceSet, 1},
        {kKindCyclic, 28, 25, "Rotation  (2)", 15, -100, 100, -100, 100, 10, kSourceSet, 1},
        {kKindCyclic, 28, 3, "Type I", 3, 1, 8, 1, 8, 1, kSourceRandom, 0},
        {kKindLine, 21, 20, "Colors", -1, 1, 400, 1, 400, 1, kSourceSet, 0},
        {kKindSquiggle, 19, 2, "Lathe Y", 2, 2, 100, 2, 100, 25, kSourceSet, 0},
        {kKindWhip, 26, 26, "Sides (2)", 22, 1, 10, 1, 10, 4, kSourceSet, 0},
        {kKindFlow, 22, 0, "Sides", 0, 3, 20, 3, 20, 5, kSourceSet, 1},
        {kKindVortex, 20, 17, "X Center", -1, 0, 100, 0, 100, 50, kSourceSet, 1},
        {kKindWander, 20, 21, "Diameter", 21, 1, 320, 1, 320, 80, kSourceSet, 1},
        {kKindCube, 22, 22, "Block Z Rotate", 22, 0, 100, 10, 20, 11, kSourceRandom, 1},
        {kKindSphere, 18, 7, "Radius", 7, 0, 100, 0, 100, 100, kSourceRandom, 1},
        {kKindSphere, 18, 12, "Tile Type", 6, 0, 5, 0, 5, 0, kSourceSet, 0},
        {kKindPlasma, 10, 2, "Effect", 2, 0, 20, 0, 20, 0, kSourceRandom, 0},
        {kKindPlasma, 10, 10, "X Tiling", 10, 1, 16, 1, 16, 1, kSourceSet, 0},
        {kKindPattern, 17, 3, "Parametric", 8, 0, 1, 0, 1, 0, kSourceSet, 0},
        {kKindPattern, 17, 7, "Folding", 7, 0, 20, 0, 20, 0, kSourceSet, 1},
        {kKindStain, 14, 10, "X Tiling", 10, 1, 20, 1, 20, 1, kSourceSet, 1},
        {kKindWave, 21, 1, "Type II", 1, 0, 13, 0, 13, 7, kSourceRandom, 0},
        {kKindWave, 21, 19, "Y PEL Size", 19, 1, 100, 1, 100, 1, kSourceSet, 0},
        {kKindBitmap, 9, 7, "File or Screen", 5, 0, 1, 0, 1, 0, kSourceSet, 0},
        {kKindRay, 14, 4, "Shift Rate", 4, -500, 500, -500, 500, 3, kSourceSet, 1},
        {kKindEffect, 12, 6, "X Strength", -1, 10, 500, 10, 500, 100, kSourceSet, 0},
        {kKindWipe, 11, 2, "Y Step", 2, 1, 100, 1, 10, 8, kSourceRandom, 0},
        {kKindWipe, 11, 10, "X Tiling", 10, 1, 20, 3, 8, 4, kSourceRandom, 0},
        {kKindRandom, 7, 1, "Maximum at once", 1, 1, 22, 1, 22, 1, kSourceSet, 0},
        {kKindRandom, 7, 5, "Random Order", -1, 0, 1, 0, 1, 1, kSourceSet, 0},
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
    EXPECT_EQ(cyclic->control(3).registrySlot, 3);  // "Type I"
    EXPECT_NE(cyclic->control(21).registrySlot, 3); // "Diameter"
    auto sphere = make(kKindSphere);
    EXPECT_EQ(sphere->control(1).nameText(), "Clip");
    EXPECT_NE(sphere->control(1).registrySlot, sphere->control(14).registrySlot); // "Symmetry"
}

TEST(ControlTables, PlugInStrengthAndItsOwnDefiner) {
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindPlugIn);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ops.draw, nullptr);
    for (const ControlSlot& c : m->controls) EXPECT_EQ(c.defined, 0);
    definePluginStrength(*m);
    EXPECT_EQ(m->control(9).nameText(), "Strength");
    EXPECT_EQ(m->control(9).modulatable, 1);
    EXPECT_EQ(pluginDefineControl(*m, 9, "Mine", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    EXPECT_EQ(m->control(9).nameText(), "Strength");
    EXPECT_EQ(pluginDefineControl(*m, 32, "Past", 0, 5, 0, 5, 2, 0, 5, 1), 0);
    EXPECT_EQ(pluginDefineControl(*m, 4, "Speed", 0, 5, 1, 4, 2, kSourceOscillate, 5, 1), 1);
    EXPECT_EQ(m->control(4).registrySlot, 4);
    EXPECT_EQ(m->control(4).source, kSourceOscillate);
}

TEST(ControlTables, StagingKindsStartTheirControlsAndDrawNothing) {
    ModuleLists lists;
    ModuleContext* wipe = addModule(lists, kKindWipe);
    ASSERT_EQ(wipe->ops.allocate(*wipe), 0);
    EXPECT_TRUE(wipe->state);
    seedRandom(7);
    wipe->ops.start(*wipe);
    EXPECT_GE(wipe->control(10).value, 3); // "X Tiling" drawn from 3..8
    EXPECT_LE(wipe->control(10).value, 8);
    EXPECT_EQ(wipe->ops.draw(*wipe), 0);
    wipe->ops.free(*wipe);
    EXPECT_FALSE(wipe->state);
    // Polygon, Wander and Effect use the shared free.
    for (int kind : {kKindPolygon, kKindWander, kKindEffect})
        EXPECT_EQ(builtInOperations(kind)->free, &freeModuleState) << kind;
}

} // namespace
} // namespace lumio
