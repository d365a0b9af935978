// The Random module on a real display store: display files in a private
// folder, settings in memory, a virtual clock that only moves when told.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "framework/controls.h"
#include "framework/module.h"
#include "platform/shared_block.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "modules/random.h"
#include "palette/engine.h"
#include "platform/clock.h"
#include "store/display.h"
#include "store/options.h"
#include "store/settings.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

bool sameSettings(const ControlSlot& a, const ControlSlot& b) {
    return a.source == b.source && a.value == b.value && a.rangeLo == b.rangeLo && a.rangeHi == b.rangeHi &&
           a.sense == b.sense;
}

std::vector<int> kindsOf(const ModuleLists& lists) {
    std::vector<int> kinds;
    lists.forEach([&](const ModuleContext& m) { kinds.push_back(m.kind); });
    return kinds;
}

class RandomModule : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateSaverKey();
        saverOptions() = Options{};
        block.stampSizeAndVersion();
        setProcessSharedBlock(block);
        engine = CreatePaletteEngine(clock);
        display.modules.environment = {&painter, frame.width(), frame.height(), engine.get(), &clock, nullptr};
        seedRandom(7);
    }
    void TearDown() override {
        if (ModuleContext* r = random()) r->ops.free(*r);
        freeAllModules(display.modules);
        setProcessSharedBlock(SharedBlock());
        saverOptions() = Options{};
        StoreTest::TearDown();
    }

    // A display file of the settings folder holding one module of each kind given.
    static void saveDisplay(const std::string& name, std::initializer_list<int> kinds) {
        Display d;
        for (int k : kinds) addModule(d.modules, k);
        ASSERT_TRUE(SaveDisplay(name, d));
    }
    ModuleContext& addRandom(int32_t mode) {
        ModuleContext* r = addModule(display.modules, kKindRandom);
        r->control(random_slot::kMode).value = mode;
        return *r;
    }
    ModuleContext* random() { return display.modules.first(kKindRandom); }
    // The display start as the loop does it for the Random module.
    void begin() {
        ModuleContext& r = *random();
        r.ops.allocate(r);
        r.ops.start(r);
    }
    // Draws once per millisecond until the shown display's name changes or
    // `limitMs` passes; answers the milliseconds it took (limitMs + 1 if none).
    uint32_t msUntilSwitch(uint32_t limitMs) {
        const std::string before(fieldText(display.currentDisplayName));
        for (uint32_t ms = 1; ms <= limitMs; ++ms) {
            clock.advance(1);
            ModuleContext& r = *random();
            EXPECT_EQ(r.ops.draw(r), 0);
            if (fieldText(display.currentDisplayName) != before) return ms;
        }
        return limitMs + 1;
    }
    // The next switch, whatever it shows.
    void nextSwitch() {
        clock.advance(durationMs(1000) + 1);
        ModuleContext& r = *random();
        r.ops.draw(r);
    }

    std::array<uint8_t, kSharedBlockSize> memory{};
    SharedBlock block{std::span<uint8_t, kSharedBlockSize>(memory)};
    VirtualClock clock{1000};
    gfx::Surface frame{32, 24};
    gfx::Painter painter{frame};
    std::unique_ptr<PaletteEngine> engine;
    Display display;
};

TEST_F(RandomModule, ActiveModeShowsCopiesOfTheDisplaysOwnModules) {
    for (const bool randomControls : {false, true}) {
        SCOPED_TRACE(randomControls ? "random controls" : "controls as set");
        freeAllModules(display.modules);
        ModuleContext& bezier = *addModule(display.modules, kKindBezier);
        bezier.control(1).value = bezier.control(1).absMin; // a setting of its own
        bezier.control(2).source = kSourceOscillate;
        const ControlTable original = bezier.controls;
        ModuleContext& r = addRandom(kRandomActive);
        r.control(random_slot::kMaximum).value = 3;
        r.control(random_slot::kRandomControls).value = randomControls ? 1 : 0;
        begin();

        ASSERT_EQ(display.modules.count(kKindBezier), 3);
        EXPECT_EQ(kindsOf(display.modules), (std::vector<int>{kKindBezier, kKindBezier, kKindBezier, kKindRandom}));
        std::set<int32_t> instances;
        std::set<std::vector<int32_t>> valueSets;
        for (const ModuleContext* m = display.modules.first(kKindBezier); m; m = m->next.get()) {
            EXPECT_EQ(m->nameText(), "Bezier"); // the copy carries its pick's name
            EXPECT_NE(m->state, nullptr);        // allocated and started afresh
            instances.insert(m->instance);
            std::vector<int32_t> values;
            for (int s = 0; s < kControlSlots; ++s) {
                const ControlSlot& c = m->control(s);
                if (!c.defined) continue;
                values.push_back(c.value);
                if (randomControls) {
                    EXPECT_EQ(c.source, kSourceRandom) << c.nameText();
                } else if (c.source == kSourceSet) {
                    EXPECT_TRUE(sameSettings(c, original[static_cast<std::size_t>(s)])) << c.nameText();
                }
            }
            valueSets.insert(values);
        }
        EXPECT_EQ(instances.size(), 3u);
        EXPECT_EQ(valueSets.size(), randomControls ? 3u : 1u);

        // The end of the run gives the display its own module back.
        r.ops.free(r);
        ASSERT_EQ(display.modules.count(kKindBezier), 1);
        EXPECT_EQ(display.modules.first(kKindBezier)->control(1).value, original[1].value);
        EXPECT_EQ(display.modules.first(kKindBezier)->control(2).source, kSourceOscillate);
        EXPECT_EQ(display.modules.first(kKindBezier)->state, nullptr);
    }
}

TEST_F(RandomModule, ActiveModeWithNothingElseShowsOneDefaultCyclic) {
    ModuleContext& r = addRandom(kRandomActive);
    r.control(random_slot::kMaximum).value = 5;
    begin();
    EXPECT_EQ(kindsOf(display.modules), (std::vector<int>{kKindCyclic, kKindRandom}));
    for (const ControlSlot& c : display.modules.first(kKindCyclic)->controls) {
        if (!c.defined) continue;
        EXPECT_EQ(c.source, c.defaultSource) << c.nameText();
        EXPECT_EQ(c.rangeLo, c.defaultRangeLo) << c.nameText();
        EXPECT_EQ(c.rangeHi, c.defaultRangeHi) << c.nameText();
        if (c.source == kSourceSet) {
            EXPECT_EQ(c.value, c.defaultValue) << c.nameText();
        }
    }
    nextSwitch(); // and so at every switch
    EXPECT_EQ(kindsOf(display.modules), (std::vector<int>{kKindCyclic, kKindRandom}));
}

// Mode 2 without the companion player: every display is suitable, so it
// plays exactly what mode 1 plays.
TEST_F(RandomModule, SavedDisplaysNeverIncludeRandomOrSequencerDisplays) {
    saveDisplay("Alpha", {kKindStar});
    saveDisplay("Beta", {kKindLine, kKindCube});
    saveDisplay("Chooser", {kKindBezier, kKindRandom});
    {
        Display seq;
        addModule(seq.modules, kKindSequencer);
        SequenceItem item;
        copyBounded(item.name, "Alpha");
        seq.sequence.items.push_back(item);
        ASSERT_TRUE(SaveDisplay("Listed", seq));
    }
    const std::set<std::string> playable = {"Alpha", "Beta"};
    for (const int32_t mode : {kRandomSaved, kRandomSound}) {
        SCOPED_TRACE(mode);
        freeAllModules(display.modules);
        addRandom(mode);
        begin();
        std::set<std::string> shown;
        for (int i = 0; i < 40; ++i) {
            const std::string name(fieldText(display.currentDisplayName));
            shown.insert(name);
            EXPECT_TRUE(playable.count(name)) << name;
            EXPECT_EQ(display.modules.count(kKindRandom), 1);
            EXPECT_EQ(display.modules.first(kKindSequencer), nullptr);
            EXPECT_TRUE(display.modules.inUse[kKindRandom]);
            nextSwitch();
        }
        EXPECT_EQ(shown, playable);
        random()->ops.free(*random());
    }
}

// With the companion playing, only displays whose modules or palette follow
// the sound are chosen; one found unsuitable is not loaded again.
TEST_F(RandomModule, SoundModeWithTheCompanionPlaysOnlySoundDisplays) {
    block.setCompanionRunning(1);
    block.setModulesSoundEnabled(1);
    block.setPaletteSoundEnabled(1);
    saveDisplay("Quiet", {kKindStar});
    saveDisplay("Still", {kKindLine});
    {
        Display loud;
        ModuleContext* star = addModule(loud.modules, kKindStar);
        for (ControlSlot& c : star->controls)
            if (c.defined && c.modulatable) {
                c.source = kSourceVolume;
                break;
            }
        ASSERT_TRUE(SaveDisplay("Loud", loud));
    }
    addRandom(kRandomSound);
    begin();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(fieldText(display.currentDisplayName), "Loud");
        EXPECT_EQ(block.modulesUseSound(), 1);
        nextSwitch();
    }
}

TEST_F(RandomModule, OrderedSoundPlayTakesTheNamesMarkedForSound) {
    saveDisplay("a [s] one", {kKindStar});
    saveDisplay("b plain", {kKindLine});
    saveDisplay("c [S] two", {kKindCube});
    ModuleContext& r = addRandom(kRandomSound);
    r.control(random_slot::kRandomOrder).value = 0;
    begin();
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        shown.emplace_back(fieldText(display.currentDisplayName));
        nextSwitch();
    }
    for (const std::string& name : shown) EXPECT_NE(name, "b plain");
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
}

// The sequencer list handed over to a Random module: items in list order, each
// for its own seconds plus "DurationMod" (at least one), the screen cleared
// only before items that ask for it; an item that names a Random display is
// never played.
TEST_F(RandomModule, SequencerPlaysItsItemsInOrderForTheirSeconds) {
    saveDisplay("One", {kKindStar});
    saveDisplay("Two", {kKindLine});
    saveDisplay("Three", {kKindCube});
    saveDisplay("Chooser", {kKindRandom});
    struct Item {
        const char* name;
        int32_t seconds, clear;
    };
    const Item items[] = {{"One", 3, 1}, {"Chooser", 5, 1}, {"Two", 2, 0}, {"Three", 1, 1}};
    struct Case {
        int32_t durationMod;
        uint32_t msOne, msTwo, msThree;
    };
    const Case cases[] = {{0, 3000, 2000, 1000}, {2, 5000, 4000, 3000}, {-2, 1000, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationMod);
        freeAllModules(display.modules);
        display.sequence = {};
        for (const Item& it : items) {
            SequenceItem s;
            copyBounded(s.name, it.name);
            s.seconds = it.seconds;
            s.clearFlag = it.clear;
            display.sequence.items.push_back(s);
        }
        display.sequence.orderedPlay = 1;
        addModule(display.modules, kKindSequencer);
        saverOptions().durationMod = c.durationMod;
        HandOverSequencer(display.modules);
        ASSERT_EQ(display.modules.first(kKindSequencer), nullptr);
        ASSERT_NE(random(), nullptr);
        EXPECT_EQ(random()->control(random_slot::kMode).value, kRandomSequencer);
        EXPECT_EQ(random()->control(random_slot::kMode).absMax, kRandomSequencer);
        EXPECT_EQ(display.sequence.items.size(), 4u); // the list stays with the display
        begin();

        const std::vector<std::string> order = {"One", "Two", "Three"};
        const std::map<std::string, std::pair<uint32_t, bool>> expected = {
            {"One", {c.msOne, true}}, {"Two", {c.msTwo, false}}, {"Three", {c.msThree, true}}};
        // Ordered play goes on where the last run of the process stopped.
        auto at = std::find(order.begin(), order.end(), std::string(fieldText(display.currentDisplayName)));
        ASSERT_NE(at, order.end()) << fieldText(display.currentDisplayName);
        std::size_t index = static_cast<std::size_t>(at - order.begin());
        for (int step = 0; step < 6; ++step) {
            const std::string now = order[index];
            ASSERT_EQ(fieldText(display.currentDisplayName), now);
            painter.PatBlt(0, 0, frame.width(), frame.height(), gfx::Rop::Whiteness);
            const uint32_t took = msUntilSwitch(10000);
            EXPECT_EQ(took, expected.at(now).first + 1) << now; // switched once the tick passed the deadline
            index = (index + 1) % order.size();
            const bool cleared = frame.at(0, 0) == 0;
            EXPECT_EQ(cleared, expected.at(order[index]).second) << order[index];
        }
        random()->ops.free(*random());
    }
}

// A sequencer list whose items are all refused leaves an empty pool; a folder
// holding only Random displays fails every one of the 50 attempts. Either
// way the modules freed by the switch stay freed.
TEST_F(RandomModule, NothingToPlayLeavesTheScreenEmptyUntilTheNextSwitch) {
    saveDisplay("Chooser", {kKindRandom});
    saveDisplay("Other Chooser", {kKindStar, kKindRandom});
    for (const bool sequencer : {true, false}) {
        SCOPED_TRACE(sequencer ? "sequencer" : "saved displays");
        freeAllModules(display.modules);
        addModule(display.modules, kKindStar);
        if (sequencer) {
            SequenceItem s;
            copyBounded(s.name, "Chooser");
            display.sequence.items = {s, s};
            addModule(display.modules, kKindSequencer);
            HandOverSequencer(display.modules);
        } else {
            addRandom(kRandomSaved);
        }
        begin();
        EXPECT_EQ(kindsOf(display.modules), std::vector<int>{kKindRandom});
        nextSwitch();
        EXPECT_EQ(kindsOf(display.modules), std::vector<int>{kKindRandom});
        random()->ops.free(*random());
    }
}

} // namespace
} // namespace lumio
