/*
 * Checks the lists that hold modules by kind, the factory that makes them and the table of
 * operations they carry. Modules of one kind form a linked list, and their names are built from
 * the kind and an instance number, so adding, removing and copying must keep numbers and links in
 * step. Static assertions cover tables that must not compile; further tests cover resetting,
 * release order and name lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/module.h"

namespace lumio {
namespace {

std::vector<std::string> names(const ModuleLists& lists) {
    std::vector<std::string> v;
    lists.forEach([&](const ModuleContext& m) { v.emplace_back(m.nameText()); });
    return v;
}

TEST(ModuleLists, InstanceNamesAndRenumberingAfterRemoval) {
    ModuleLists lists;
    for (int i = 0; i < 3; ++i) addModule(lists, kKindBezier);
    addModule(lists, kKindStar);
    addModule(lists, kKindStar);
    EXPECT_EQ(names(lists), (std::vector<std::string>{"Bezier", "Bezier1", "Bezier2", "Star", "Star1"}));
    // Keeps the address of "Bezier2" to show that removal relinks and renumbers the existing
    // module, 2 becoming 1, rather than building a new one. Pointers to the remaining modules stay
    // valid.
    ModuleContext* third = lists.first(kKindBezier)->next->next.get();

    EXPECT_EQ(removeModule(lists, "Bezier1"), 1);
    EXPECT_EQ(names(lists), (std::vector<std::string>{"Bezier", "Bezier1", "Star", "Star1"}));
    EXPECT_EQ(lists.first(kKindBezier)->next.get(), third);
    EXPECT_EQ(third->instance, 1);
    // Removing a whole kind's modules leaves its in-use flag alone.
    EXPECT_EQ(removeModule(lists, "Star"), 1);
    EXPECT_EQ(removeModule(lists, "Star"), 1); // "Star1" became "Star"
    EXPECT_EQ(lists.first(kKindStar), nullptr);
    EXPECT_EQ(lists.inUse[kKindStar], 1);
    EXPECT_EQ(removeModule(lists, "Nothing"), 0);
}

TEST(ModuleLists, NextInstanceIsOneAboveTheLast) {
    ModuleLists lists;
    for (int i = 0; i < 3; ++i) addModule(lists, kKindWave);
    removeModule(lists, "Wave2");
    EXPECT_EQ(addModule(lists, kKindWave)->nameText(), "Wave2");
    // The same name works three times because each removal renumbers the rest, so the next module
    // becomes "Wave". Once the list is empty, numbering begins again without a number.
    removeModule(lists, "Wave");
    removeModule(lists, "Wave");
    removeModule(lists, "Wave");
    EXPECT_EQ(addModule(lists, kKindWave)->nameText(), "Wave");
    // A list whose numbers a loader left with a gap continues above its last.
    lists.first(kKindWave)->instance = 6;
    EXPECT_EQ(addModule(lists, kKindWave)->nameText(), "Wave7");
}

TEST(ModuleLists, VisitsKindsInKindOrderAndModulesInListOrder) {
    ModuleLists lists;
    addModule(lists, kKindPlasma);
    addModule(lists, kKindRandom);
    addModule(lists, kKindBezier);
    addModule(lists, kKindPlasma);
    EXPECT_EQ(names(lists), (std::vector<std::string>{"Bezier", "Plasma", "Plasma1", "Random"}));
    EXPECT_EQ(lists.count(kKindPlasma), 2);
}

TEST(ModuleFactory, CreatesContextsFromTheEnvironment) {
    ModuleLists lists;
    lists.environment.width = 640;
    lists.environment.height = 480;
    auto* palette = reinterpret_cast<PaletteEngine*>(&lists); // only compared, never used
    lists.environment.palette = palette;
    auto bezier = createModule(lists, kKindBezier, 3);
    ASSERT_TRUE(bezier);
    EXPECT_EQ(bezier->nameText(), "Bezier3");
    EXPECT_EQ(bezier->width, 640);
    EXPECT_EQ(bezier->height, 480);
    EXPECT_EQ(bezier->palette, palette);
    EXPECT_EQ(bezier->moduleLists, &lists);
    EXPECT_NE(bezier->ops.draw, nullptr);
    EXPECT_EQ(bezier->ops.about, nullptr);
    EXPECT_EQ(bezier->control(0).nameText(), "Beziers");
    for (int kind : {kKindPlugIn, kKindSequencer}) {
        auto m = createModule(lists, kind, 0);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->ops.defineControls, nullptr);
        EXPECT_EQ(m->palette, palette);
    }
    // The last kind is 22, so 23 is the first number out of range. Both ends are refused with an
    // empty result, and addModule passes the refusal on as null.
    EXPECT_FALSE(createModule(lists, 23, 0));
    EXPECT_FALSE(createModule(lists, -1, 0));
    EXPECT_EQ(addModule(lists, 23), nullptr);
}

// An operations table takes each operation only in its own place: typed
// operations in the wrong places, bare functions in a positional list, or a
// table that leaves out one of the five do not compile.
template <typename... Ops>
concept buildsTable = requires(Ops... ops) { ModuleOperations{ops...}; };
// The one accepted order is define, draw, allocate, start, free. The next line swaps draw and
// start, which only distinct types for the operations can catch.
static_assert(buildsTable<DefineControlsOperation, DrawOperation, AllocateOperation, StartOperation, FreeOperation>);
static_assert(!buildsTable<DefineControlsOperation, StartOperation, AllocateOperation, DrawOperation, FreeOperation>);
static_assert(!buildsTable<ModuleOperation, ModuleOperation, ModuleOperation, ModuleOperation, ModuleOperation>);
// The parameter is needed although a single type is tried: in a template a table that cannot be
// built makes the concept false, while outside one it would stop the compilation.
template <typename Define>
concept buildsTableWithoutStart = requires(Define d, DrawOperation draw, AllocateOperation a, FreeOperation f) {
    ModuleOperations{.defineControls = d, .draw = draw, .allocate = a, .free = f};
};
static_assert(!buildsTableWithoutStart<DefineControlsOperation>);

int32_t answersSeven(ModuleContext&) { return 7; }

// Callers may therefore call an operation without testing it first, though a 0 can also be a real
// operation's answer.
TEST(ModuleOperations, AnAbsentOperationDoesNothingAndAnswersZero) {
    ModuleContext m;
    EXPECT_FALSE(m.ops.draw);
    EXPECT_EQ(m.ops.draw(m), 0);
    m.ops.draw = answersSeven;
    EXPECT_TRUE(m.ops.draw);
    EXPECT_EQ(m.ops.draw(m), 7);
    EXPECT_EQ(m.ops.start(m), 0);
}

// defineControls doubles as the reset: besides restoring the control values it clears the image
// path, so a caller that wants to keep the path must save it first.
TEST(ModuleFactory, ResetForgetsTheBitmapFile) {
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindBitmap);
    copyBounded(m->imagePath, "C:\\Pictures\\*.bmp");
    m->control(3).value = 3;
    m->ops.defineControls(*m);
    EXPECT_EQ(fieldText(m->imagePath), "");
    EXPECT_EQ(m->control(3).value, 1); // "Display Type" back to its default
}

// A plug-in's state may have its destructor in the plug-in's library, so the library must outlive
// the state. The order holds module by module: state and library of one go before those of the
// next.
TEST(ModuleLists, FreeKindReleasesStateBeforeThePluginLibrary) {
    std::vector<std::string> events;
    struct Recorder : ModuleState {
        std::vector<std::string>* events;
        explicit Recorder(std::vector<std::string>* e) : events(e) {}
        ~Recorder() override { events->push_back("state"); }
    };
    ModuleLists lists;
    for (int i = 0; i < 2; ++i) {
        ModuleContext* m = addModule(lists, kKindPlugIn);
        m->state = std::make_unique<Recorder>(&events);
        m->pluginLibrary = std::shared_ptr<void>(&events, [](void* p) {
            static_cast<std::vector<std::string>*>(p)->push_back("library");
        });
    }
    addModule(lists, kKindBezier);
    freeKind(lists, kKindPlugIn);
    EXPECT_EQ(events, (std::vector<std::string>{"state", "library", "state", "library"}));
    EXPECT_EQ(lists.first(kKindPlugIn), nullptr);
    // Unlike removeModule, which leaves the flag at 1 even when the list becomes empty, freeing a
    // kind clears it, and other kinds keep theirs.
    EXPECT_EQ(lists.inUse[kKindPlugIn], 0);
    EXPECT_EQ(lists.inUse[kKindBezier], 1);
    freeAllModules(lists);
    EXPECT_EQ(lists.first(kKindBezier), nullptr);
    EXPECT_EQ(lists.inUse[kKindBezier], 0);
}

TEST(ModuleKinds, NamesAndLookup) {
    EXPECT_EQ(kKindNames[0], "Bezier");
    EXPECT_EQ(kKindNames[9], "Ray");
    EXPECT_EQ(kKindNames[22], "Random");
    EXPECT_EQ(kImagePathValueName, "Path");
    EXPECT_EQ(kPluginPathValueName, "PluginPath");
    // Lookup ignores case here. "Path" names a stored value rather than a kind, so it must give -1
    // and not a kind number.
    EXPECT_EQ(kindFromName("squiggle"), kKindSquiggle);
    EXPECT_EQ(kindFromName("Path"), -1);
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

// The source gets a state and the copy gets a successor so that a plain member-by-member copy
// would show: it would bring over the source's number 0 and its link. The copy keeps number 1 and
// its link to the third module, and ends up without a state.
TEST(ModuleLists, CopiedRecordKeepsItsOwnNumberLinkAndState) {
    ModuleLists lists;
    ModuleContext* source = addModule(lists, kKindWhip);
    source->control(0).value = 17;
    copyBounded(source->imagePath, "x.bmp");
    source->state = std::make_unique<ModuleState>();
    ModuleContext* copy = addModule(lists, kKindWhip);
    ModuleContext* after = addModule(lists, kKindWhip);
    copyModuleRecord(*copy, *source);
    EXPECT_EQ(copy->control(0).value, 17);
    EXPECT_EQ(fieldText(copy->imagePath), "x.bmp");
    EXPECT_EQ(copy->nameText(), "Whip"); // the picked module's name comes along
    EXPECT_EQ(copy->instance, 1);
    EXPECT_EQ(copy->next.get(), after);
    EXPECT_FALSE(copy->state);
    copy->control(0).value = 3; // nothing shared
    EXPECT_EQ(source->control(0).value, 17);
}

} // namespace
} // namespace lumio
