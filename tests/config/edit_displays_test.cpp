// The Edit Displays page's tree, display menu, module commands, saving,
// importing and deleting, and the module control panels over every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "config/edit_displays_page.h"
#include "config/module_panel.h"
#include "platform/files.h"
#include "store/profile.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

// Puts an Edit Displays page on the session that ConfigTest has begun. Page, session and test all
// work on the fixture's one display, so a test may change display.modules directly, but must then
// call buildTree() before it looks at the tree. Changes made through the page bring the tree up to
// date themselves.
class EditDisplaysTest : public ConfigTest {
protected:
    // The base class must run first: it makes the session that the page is built on. That is why
    // the page is an optional filled here and not a plain member.
    void SetUp() override {
        ConfigTest::SetUp();
        page.emplace(*session, updateTimer);
        page->init();
    }
    // A missing file gives "(none)", so a failed comparison prints something readable.
    std::string fileText(std::string_view name) { return readFile(DisplayPath(name)).value_or("(none)"); }
    // The modules' texts in tree order, without the root and the fixed items, so that a test can
    // compare the whole list, order and numbering included.
    std::vector<std::string> moduleNames() {
        std::vector<std::string> names;
        for (std::size_t i : page->tree().moduleItems()) names.push_back(page->tree().items[i].text);
        return names;
    }
    std::optional<EditDisplaysPage> page;
};

TEST_F(EditDisplaysTest, TheTreeShowsEveryKindInKindOrderUnderModules) {
    freeAllModules(display.modules);
    // Added from the last kind to the first, so the kind order expected below cannot simply be the
    // order of adding.
    for (int k = kKindCount - 1; k >= 0; --k) ASSERT_NE(addModule(display.modules, k), nullptr);
    // A second module of one kind, to see that it gets a number and is listed right after the
    // first.
    addModule(display.modules, kKindBezier);
    page->buildTree();
    const DisplayTree& t = page->tree();
    // Five fixed items (the root, Palette, Standard, Custom and Modules), then one item per kind
    // and one for the second Bezier.
    ASSERT_EQ(t.items.size(), 5u + kKindCount + 1);
    EXPECT_EQ(t.items[0].text, active());
    EXPECT_EQ(t.items[0].parent, -1);
    const std::vector<std::pair<std::string, TreeTag>> fixed = {
        {"Palette", TreeTag::Palette}, {"Standard", TreeTag::Standard}, {"Custom", TreeTag::Custom},
        {"Modules", TreeTag::Modules}};
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        EXPECT_EQ(t.items[i + 1].text, fixed[i].first);
        EXPECT_EQ(t.items[i + 1].tag, fixed[i].second);
    }
    // Parents are indices into items: Standard and Custom hang under Palette at 1, Modules under
    // the root at 0.
    EXPECT_EQ(t.items[2].parent, 1);
    EXPECT_EQ(t.items[3].parent, 1);
    EXPECT_EQ(t.items[4].parent, 0);
    std::vector<std::string> expected = {"Bezier", "Bezier1"};
    // Starts at 1 because kind 0 is Bezier, whose two entries are already in the list.
    for (int k = 1; k < kKindCount; ++k) expected.emplace_back(kKindNames[static_cast<std::size_t>(k)]);
    EXPECT_EQ(moduleNames(), expected);
    for (std::size_t i : t.moduleItems()) {
        const TreeItem& item = t.items[i];
        EXPECT_EQ(item.parent, 4);
        const PanelKind want = item.kind == kKindBitmap      ? PanelKind::Bitmap
                               : item.kind == kKindSequencer ? PanelKind::Sequencer
                                                             : PanelKind::Module;
        EXPECT_EQ(panelFor(item), want) << item.text;
        EXPECT_EQ(page->findModule(item.text)->kind, item.kind);
    }
    EXPECT_EQ(panelFor(t.items[0]), PanelKind::RootInfo);
    EXPECT_EQ(overviewHelpCode(PanelKind::RootInfo), help_code::createDisplay);
    EXPECT_EQ(overviewHelpCode(PanelKind::ModuleInfo), help_code::modules);
}

TEST_F(EditDisplaysTest, AddingAndRemovingModulesRenumbersAndKeepsTheKindFlags) {
    freeAllModules(display.modules);
    page->buildTree();
    for (int i = 0; i < 3; ++i) ASSERT_NE(page->addModule(kKindStar), nullptr);
    ASSERT_NE(page->addModule(kKindWave), nullptr);
    EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Star", "Star1", "Star2", "Wave"}));
    EXPECT_TRUE(session->displayChanged());
    // Cleared here so that the check after the removal proves that removing sets the flag by
    // itself.
    session->markDisplayChanged(false, updateTimer);

    // Of Star, Star1 and Star2 the first goes; the two left move down one number and become Star
    // and Star1.
    ASSERT_TRUE(page->removeModule("Star"));
    EXPECT_EQ(moduleNames(), (std::vector<std::string>{"Star", "Star1", "Wave"})) << "numbered again from 0";
    EXPECT_EQ(display.modules.first(kKindStar)->instance, 0);
    // Two Stars are left and this is still 1: it tells whether the kind is drawn, not how many
    // modules it has.
    EXPECT_EQ(display.modules.inUse[kKindStar], 1);
    EXPECT_TRUE(session->displayChanged());
    ASSERT_TRUE(page->removeModule("Wave"));
    EXPECT_EQ(display.modules.inUse[kKindWave], 0) << "the only one of its kind went: the kind is not drawn";
    EXPECT_FALSE(page->removeModule("Wave"));
    // Instances 0 and 1 are taken, so the new module gets number 2.
    EXPECT_EQ(page->addModule(kKindStar)->nameText(), "Star2");
}

TEST_F(EditDisplaysTest, TheMenuOffersSequencerAndRandomOnlyWhileTheDisplayHasNone) {
    freeAllModules(display.modules);
    // Asks for a new menu at each call, so that it reflects the module added just before.
    auto offers = [&](int kind) {
        const std::vector<int> kinds = page->menu().kinds;
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    EXPECT_FALSE(offers(kKindPlugIn)) << "plug-ins have a submenu of their own";
    // The plain command refuses this kind; a plug-in is added with addPlugin(), which takes its
    // file name.
    EXPECT_EQ(page->addModule(kKindPlugIn), nullptr);
    for (int kind : {kKindRandom, kKindSequencer}) {
        EXPECT_TRUE(offers(kind));
        ASSERT_NE(page->addModule(kind), nullptr);
        EXPECT_FALSE(offers(kind));
        EXPECT_EQ(page->addModule(kind), nullptr) << "a second one is refused";
    }
    EXPECT_TRUE(page->menu().plugins.empty()) << "the test's plug-in folder is empty";
}

TEST_F(EditDisplaysTest, AddedPluginThatDoesNotLoadStaysListed) {
    // The test's plug-in folder is empty, so there is no library to load. The module must be kept
    // all the same, with the path it was given and an item in the tree.
    ModuleContext* m = page->addPlugin("missing.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(fieldText(m->pluginPath), "missing.dll");
    EXPECT_GE(page->tree().findModule("PlugIn"), 0);
}

TEST_F(EditDisplaysTest, SaveWritesWhatTheStoreWritesAndAsksBeforeReplacing) {
    page->addModule(kKindCube);
    // With no name selected, save() has none to write under and falls back on "Scratch".
    session->displays().select("");
    ASSERT_TRUE(page->save()) << "no name: Scratch";
    EXPECT_TRUE(session->displays().contains("Scratch"));
    EXPECT_EQ(session->displays().selected(), "Scratch");
    EXPECT_EQ(active(), "Scratch");
    // Compared with the store's own text for the display, so this test need not change when the
    // file format does.
    EXPECT_EQ(fileText("Scratch"), DisplayFileText(display));
    EXPECT_FALSE(session->displayChanged());
    EXPECT_TRUE(host.log.empty()) << "a new name is not asked about";
    EXPECT_EQ(page->tree().items[0].text, "Scratch");

    // Taken before the second Cube is added. From then on the display differs from its file, so a
    // write in spite of the No would show.
    const std::string before = fileText("Scratch");
    page->addModule(kKindCube);
    // A No has to be queued, because the host answers Yes once its queue is empty.
    host.answers = {false};
    EXPECT_FALSE(page->save("Scratch"));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ask Replace Existing Settings?"}));
    EXPECT_EQ(fileText("Scratch"), before) << "No keeps the file";
    EXPECT_TRUE(session->displayChanged());
    host.answers = {true};
    ASSERT_TRUE(page->save("Scratch"));
    EXPECT_EQ(fileText("Scratch"), DisplayFileText(display));
    Display loaded;
    LoadDisplayFile("Scratch", loaded);
    EXPECT_EQ(loaded.modules.count(kKindCube), display.modules.count(kKindCube));

    // The slash and the star each become an underscore, and the cleaned name is the one that both
    // the list and the session go by afterwards.
    ASSERT_TRUE(page->save("my/dis*play"));
    EXPECT_TRUE(session->displays().contains("my_dis_play")) << "cleaned as the store cleans names";
    EXPECT_EQ(session->editedName(), "my_dis_play");
}

TEST_F(EditDisplaysTest, SaveAsIntoTheSettingsFolderListsTheNameElsewhereOnlyWrites) {
    page->addModule(kKindLine);
    const std::string outside = tmp.path("exported/Mine.LUM");
    std::filesystem::create_directories(tmp.path("exported"));
    // A copy of the list, to compare with after the save.
    const auto listed = session->displays().names();
    ASSERT_TRUE(page->saveAs(outside));
    EXPECT_EQ(readFile(outside).value_or(""), DisplayFileText(display));
    EXPECT_EQ(session->displays().names(), listed);
    // A file written outside the settings folder still counts as saving: the change flag is
    // cleared although the list stays as it was.
    EXPECT_FALSE(session->displayChanged());

    // Inside the settings folder the file name without its extension becomes a listed display,
    // which is also made "Active" and shown at the tree's root.
    ASSERT_TRUE(page->saveAs(joinPath(SettingsFolder(), "Line Art.LUM")));
    EXPECT_TRUE(session->displays().contains("Line Art"));
    EXPECT_EQ(active(), "Line Art");
    EXPECT_EQ(page->tree().items[0].text, "Line Art");
    // The folder does not exist, so the file cannot be written: the result is false and the user
    // hears a beep.
    EXPECT_FALSE(page->saveAs(tmp.path("no/such/folder/x.LUM")));
    EXPECT_TRUE(host.logged("beep"));
}

TEST_F(EditDisplaysTest, ImportTakesDisplayFilesAndRefusesDamagedOnesWithAMessage) {
    Display other;
    addModule(other.modules, kKindVortex);
    std::filesystem::create_directories(tmp.path("in"));
    ASSERT_TRUE(SaveDisplayAs(tmp.path("in/Whirl.LUM"), other));
    const std::string damaged = tmp.path("in/Broken.LUM");
    std::ofstream(damaged) << "\x01\x02 not a display at all";

    // Copied into a string of its own, so that it still holds the old name whatever the import
    // does to the session.
    const std::string edited(session->editedName());
    const auto listed = session->displays().names();
    EXPECT_EQ(page->importFiles({damaged}), 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"message Import Displays"}));
    EXPECT_NE(host.messages[0].find("Broken.LUM"), std::string::npos);
    EXPECT_EQ(session->displays().names(), listed) << "nothing changes";
    EXPECT_EQ(session->editedName(), edited);
    EXPECT_FALSE(DisplayFileExists("Broken"));

    // The result counts the files taken. The damaged one is passed over without stopping the rest,
    // so two files give 1, and the imported display becomes the edited one.
    EXPECT_EQ(page->importFiles({damaged, tmp.path("in/Whirl.LUM")}), 1);
    EXPECT_EQ(session->displays().selected(), "Whirl");
    EXPECT_EQ(active(), "Whirl");
    EXPECT_NE(display.modules.first(kKindVortex), nullptr);
    EXPECT_GE(page->tree().findModule("Vortex"), 0);

    // Makes an unsaved change, without which the import would have nothing to ask about.
    page->addModule(kKindWave);
    host.answers = {false};
    host.log.clear();
    EXPECT_EQ(page->importFiles({tmp.path("in/Whirl.LUM")}), 0) << "No to losing the edits";
    EXPECT_EQ(host.log, (std::vector<std::string>{"ask Discard changes?"}));
}

TEST_F(EditDisplaysTest, DeletingMovesToTheDisplayBeforeAndTheLastLeavesNoActive) {
    // Down to three displays of our own.
    for (const std::string& name : std::vector<std::string>(session->displays().names())) DeleteDisplayFile(name);
    // Saved in the order B, A, C, so the sorted names seen later come from reading the folder.
    // Each save also makes its display "Active", which is why B is selected explicitly afterwards.
    saveDisplayOf(kKindStar, "B");
    saveDisplayOf(kKindWave, "A");
    saveDisplayOf(kKindCube, "C");
    session->displays().fillFromFolder();
    ASSERT_TRUE(session->selectListedDisplay("B"));

    // The selection goes to the display before, or to the next when there is none before: deleting
    // B from A, B, C gives A, deleting A gives C, and deleting C leaves an empty list.
    ASSERT_TRUE(page->deleteCurrentDisplay());
    EXPECT_FALSE(DisplayFileExists("B"));
    EXPECT_EQ(session->displays().names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(active(), "A") << "the one before it";
    EXPECT_NE(display.modules.first(kKindWave), nullptr);
    ASSERT_TRUE(page->deleteCurrentDisplay());
    EXPECT_EQ(active(), "C") << "the first one deleted: the next";
    ASSERT_TRUE(page->deleteCurrentDisplay());
    EXPECT_TRUE(session->displays().names().empty());
    EXPECT_EQ(active(), "(none)") << "\"Active\" never names a missing display";
    EXPECT_TRUE(session->displayChanged()) << "the display is still there to be saved";
    // The Cube came from C, whose file is gone by now; the modules in memory outlive the file.
    EXPECT_NE(display.modules.first(kKindCube), nullptr);
    EXPECT_FALSE(page->deleteCurrentDisplay());
}

TEST_F(EditDisplaysTest, ADisplayChosenOnAnotherPageRebuildsTheTreeOnReturn) {
    // killActive() and setActive() stand for leaving the page and coming back. setActive() returns
    // true only when another display was chosen in between.
    page->killActive();
    EXPECT_FALSE(page->setActive()) << "nothing changed while the page was hidden";
    page->killActive();
    session->selectListedDisplay("[D] Whip");
    // Compared after the return to prove that the tree was built again, beyond its root having a
    // new text.
    const uint32_t before = page->tree().revision;
    EXPECT_TRUE(page->setActive());
    EXPECT_NE(page->tree().revision, before);
    EXPECT_EQ(page->tree().items[0].text, "[D] Whip");
    EXPECT_GE(page->tree().findModule("Whip"), 0);
}

TEST_F(EditDisplaysTest, ChangesReachAListeningPreview) {
    // The shared block now says that an external preview is running, so a change to the display
    // arms the update timer, here for 100 ms.
    block.setExternalPreviewActive(1);
    page->addModule(kKindPlasma);
    EXPECT_EQ(updateTimer.armed, 100u);
}

// ---- module panels

class ModulePanelTest : public EditDisplaysTest {
protected:
    // modulePage() hands over the page number kept for this module, and the panel writes to it as
    // it turns pages. A later panel for the same module therefore opens where the last one stood.
    // Within these tests this function hides the free panelFor() that takes a tree item.
    ModulePanel panelFor(ModuleContext& m) { return ModulePanel(*session, updateTimer, m, page->modulePage(m)); }
};

TEST_F(ModulePanelTest, EveryKindGetsARowPerDefinedSlot) {
    for (int k = 0; k < kKindCount; ++k) {
        freeAllModules(display.modules);
        ModuleContext* m = addModule(display.modules, k);
        ASSERT_NE(m, nullptr);
        ModulePanel panel = panelFor(*m);
        int defined = 0;
        // Counted from the slots themselves, so a kind that gains or loses a control needs no
        // change here.
        for (int s = 0; s < kControlSlots; ++s) defined += m->control(s).defined;
        EXPECT_EQ(static_cast<int>(panel.slots().size()), defined) << kKindNames[static_cast<std::size_t>(k)];
        // The slots are in ascending order, so the last one tells whether a second page is needed.
        EXPECT_EQ(panel.pagingShown(), !panel.slots().empty() && panel.slots().back() >= kRowsPerPage);
        // The module is new, so its panel opens on the first page, which holds the slots below
        // kRowsPerPage.
        for (int s : panel.slots()) EXPECT_EQ(panel.onShownPage(s), s < kRowsPerPage);
        const std::string named = k == kKindPlugIn ? " PlugIn: " // its library's file name, none here
                                                   : std::string(kKindNames[static_cast<std::size_t>(k)]) + " module: ";
        EXPECT_EQ(panel.groupText(), " Current settings for the " + named);
    }
}

TEST_F(ModulePanelTest, APluginPanelComesFromItsControlTableAlone) {
    ModuleContext* m = addModule(display.modules, kKindPlugIn);
    copyBounded(m->pluginPath, "swirl.dll");
    // Twelve controls fill more than one page: slot 0 lies on the first and slot 11 on the second.
    for (int s = 0; s < 12; ++s) defineControl(*m, s, -1, "Knob" + std::to_string(s), 0, 50, 5, 45, 20, 0, 7, 1);
    // The test owns the page number here, so it can see that turning a page changes the caller's
    // variable.
    int pageNumber = 0;
    ModulePanel panel(*session, updateTimer, *m, pageNumber);
    EXPECT_EQ(panel.groupText(), " Current settings for the swirl.dll PlugIn: ");
    EXPECT_EQ(panel.slots().size(), 12u);
    EXPECT_EQ(panel.pageText(), "Page 1 of 2");
    // The sign runs against the page numbers: a positive delta goes back, a negative one goes
    // forward. A step past either end returns false and changes nothing.
    EXPECT_FALSE(panel.pageDelta(1)) << "no page before the first";
    EXPECT_TRUE(panel.pageDelta(-1));
    EXPECT_EQ(panel.pageText(), "Page 2 of 2");
    EXPECT_TRUE(panel.onShownPage(11));
    EXPECT_FALSE(panel.onShownPage(0));
    EXPECT_FALSE(panel.pageDelta(-1)) << "nor past the last";
    EXPECT_EQ(pageNumber, 1) << "the page is kept for the next opening";
}

TEST_F(ModulePanelTest, APanelOpensAgainOnThePageItWasLeftOn) {
    freeAllModules(display.modules);
    ModuleContext* m = page->addModule(kKindBezier);
    {
        // This panel is gone at the end of the block, so the page found afterwards must have been
        // stored outside it.
        ModulePanel panel = panelFor(*m);
        ASSERT_TRUE(panel.pagingShown());
        ASSERT_TRUE(panel.pageDelta(-1));
    }
    EXPECT_EQ(panelFor(*m).page(), 1);
    ModuleContext* other = page->addModule(kKindBezier);
    EXPECT_EQ(panelFor(*other).page(), 0) << "each module has its own";
    // A delta of -2 turns two pages at once, from 0 to 2. That also makes this module's page
    // differ from the first module's, which is 1.
    panelFor(*other).pageDelta(-2);
    // The module left was Bezier1 and is now called Bezier, the name of the one removed. If pages
    // were kept by name, it would open on page 1 and not on its own page 2.
    page->removeModule("Bezier");
    ASSERT_EQ(page->findModule("Bezier"), other) << "numbered again";
    EXPECT_EQ(panelFor(*other).page(), 2) << "its page stays with the module, whatever its name";
}

TEST_F(ModulePanelTest, SourceRangeValueAndSenseEditsLandInTheSlot) {
    freeAllModules(display.modules);
    ModuleContext* m = page->addModule(kKindBezier);
    session->markDisplayChanged(false, updateTimer);
    ModulePanel panel = panelFor(*m);
    // Looks for the first slot that can be modulated, because the others do not accept Oscillate.
    int slot = panel.slots().front();
    while (!m->control(slot).modulatable) ++slot;
    // A reference into the module, so the checks below read the slot as each edit leaves it.
    const ControlSlot& c = m->control(slot);

    // The source decides which fields a row shows: Set has a value, Oscillate a range and a sense,
    // Random a range alone.
    panel.setSource(slot, kSourceSet);
    EXPECT_EQ(panel.rowShows(slot), (RowShows{.value = true, .range = false, .sense = false}));
    panel.setSource(slot, kSourceOscillate);
    EXPECT_EQ(c.source, kSourceOscillate);
    EXPECT_EQ(panel.rowShows(slot), (RowShows{.value = false, .range = true, .sense = true}));
    panel.setSource(slot, kSourceRandom);
    EXPECT_EQ(panel.rowShows(slot), (RowShows{.value = false, .range = true, .sense = false}));
    EXPECT_TRUE(session->displayChanged());

    session->markDisplayChanged(false, updateTimer);
    // The number typed is 100 above the limit. It is stored as the limit itself and still counts
    // as a change.
    EXPECT_TRUE(panel.readBox(slot, RowField::Value, std::to_string(c.absMax + 100)));
    EXPECT_EQ(c.value, c.absMax) << "clamped to the control's limit";
    EXPECT_TRUE(session->displayChanged());
    session->markDisplayChanged(false, updateTimer);
    EXPECT_FALSE(panel.readBox(slot, RowField::Value, "abc")) << "no number: nothing changes";
    EXPECT_FALSE(panel.readBox(slot, RowField::Value, std::to_string(c.absMax))) << "the same value";
    EXPECT_FALSE(session->displayChanged());
    EXPECT_TRUE(panel.readBox(slot, RowField::RangeLo, std::to_string(c.absMin - 5)));
    EXPECT_EQ(c.rangeLo, c.absMin);
    // The low end is at the minimum by now, so one above it is a valid high end and is stored
    // unclamped.
    EXPECT_TRUE(panel.readBox(slot, RowField::RangeHi, std::to_string(c.absMin + 1)));
    EXPECT_EQ(c.rangeHi, c.absMin + 1);

    // The sense runs from 1 to 10, so nine steps reach either end from anywhere; with twelve, the
    // last ones must stop at the limit.
    for (int i = 0; i < 12; ++i) panel.senseDelta(slot, 1);
    EXPECT_EQ(c.sense, kMaxSense);
    for (int i = 0; i < 12; ++i) panel.senseDelta(slot, -1);
    EXPECT_EQ(c.sense, kMinSense);

    // slidersMoved() takes the positions of all slots at once, indexed by slot number and not by
    // row. The other slots are given the values they already have, so only the one under test
    // moves.
    std::vector<SliderPositions> sliders(kControlSlots);
    for (int s : panel.slots()) sliders[static_cast<std::size_t>(s)] = {m->control(s).value, m->control(s).rangeLo, m->control(s).rangeHi};
    sliders[static_cast<std::size_t>(slot)] = {c.absMin, c.absMin, c.absMax};
    panel.slidersMoved(sliders);
    EXPECT_EQ(c.value, c.absMin);
    EXPECT_EQ(c.rangeHi, c.absMax);

    // The defaults are kept in the slot beside the current settings, so a reset needs nothing but
    // the slot itself.
    panel.reset();
    EXPECT_EQ(c.source, c.defaultSource);
    EXPECT_EQ(c.value, c.defaultValue);
    EXPECT_EQ(c.sense, c.defaultSense);
}

TEST_F(ModulePanelTest, AControlThatIsNotModulatableTakesSetAndRandomOnly) {
    EXPECT_EQ(sourceChoices(false).size(), 2u);
    EXPECT_EQ(sourceChoices(true).size(), static_cast<std::size_t>(kSourceCount));
    // The list is in the page's order and not by code, so a code must be turned into an index with
    // sourceListIndex(). A code that is not in the list, such as 99, gives the first entry.
    EXPECT_EQ(sourceChoices(true)[3].code, kSourceOscFast) << "the page's own order";
    EXPECT_EQ(sourceListIndex(kSourceOscFast), 3);
    EXPECT_EQ(sourceListIndex(99), 0);
    ModuleContext* m = addModule(display.modules, kKindBezier);
    for (int s = 0; s < kControlSlots; ++s) {
        ControlSlot& c = m->control(s);
        // Finds the first defined control that is limited to Set and Random; one is enough for the
        // test.
        if (!c.defined || c.modulatable) continue;
        ModulePanel panel = panelFor(*m);
        const int32_t before = c.source;
        // Oscillate is not among this control's choices, so the call must leave the source as it
        // was.
        panel.setSource(s, kSourceOscillate);
        EXPECT_EQ(c.source, before);
        return;
    }
    GTEST_SKIP() << "Bezier has no control limited to Set and Random";
}

TEST_F(ModulePanelTest, TheBitmapPathCountsAsAChangeOnlyWhenItDiffers) {
    ModuleContext* m = addModule(display.modules, kKindBitmap);
    ModulePanel panel = panelFor(*m);
    EXPECT_TRUE(panel.isBitmap());
    session->markDisplayChanged(false, updateTimer);
    // A new module has no image path, so setting an empty one changes nothing and must not mark
    // the display.
    panel.setImagePath("");
    EXPECT_FALSE(session->displayChanged());
    panel.setImagePath("/pictures/*.bmp");
    EXPECT_EQ(fieldText(m->imagePath), "/pictures/*.bmp");
    EXPECT_TRUE(session->displayChanged());
    EXPECT_EQ(ModulePanel::fileTypesText({}), "*.rle *.dib");
    // Further types follow the two fixed ones, each as a comma and a pattern made from the bare
    // extension.
    EXPECT_EQ(ModulePanel::fileTypesText({"jpg", "pcx"}), "*.rle *.dib, *.jpg, *.pcx");
}

TEST_F(ModulePanelTest, TestingAModuleAloneSavesACopyOfItAndPutsTheDisplayBack) {
    freeAllModules(display.modules);
    addModule(display.modules, kKindStar);
    addModule(display.modules, kKindWave);
    ModuleContext* second = addModule(display.modules, kKindWave);
    second->control(0).value = second->control(0).absMin;
    // While it runs, the display must hold this module alone, since the saver reads it from a
    // saved file. Afterwards the display must be as before, and the checks below look at both
    // halves.
    ASSERT_TRUE(testModuleAlone(*session, *second));
    // The host notes "Active" at the moment of the start, so this line proves that the testing
    // display was in place before the saver ran.
    EXPECT_TRUE(host.logged("full screen active=Testing Current Settings"));
    Profile p;
    ASSERT_TRUE(p.load(DisplayPath(kTestingDisplay)));
    EXPECT_EQ(p.getInt("Star", "Used", 0), 0u) << "the module alone";
    EXPECT_NE(p.getInt("Wave", "Used", 0), 0u);
    // In the full display this module is Wave1. Alone it is the first of its kind, so its section
    // must be called Wave.
    EXPECT_FALSE(p.hasSection("Wave1")) << "named as a first instance";
    EXPECT_EQ(display.modules.count(kKindWave), 2);
    EXPECT_EQ(display.modules.count(kKindStar), 1);
    EXPECT_EQ(display.modules.inUse[kKindStar], 1);
    // The same object is again second in its chain, so pointers to the module stay valid across
    // the test run.
    EXPECT_EQ(display.modules.first(kKindWave)->next.get(), second);
}

TEST(ControlRows, ReadEditParsesSignedNumbersAndClamps) {
    struct Case {
        std::string_view text;
        int32_t old;
        EditReading want;
    };
    // Reading stops at the first character that is not part of the number: "7x" gives 7, while
    // "x1" has no number and keeps the old value. The change flag compares the number before
    // clamping: "150" with an old value of 100 ends as 100 and still counts as changed, while
    // "100" does not. A number too large for 32 bits is clamped like any other.
    const Case cases[] = {
        {"12", 5, {12, true}},   {" -3", 5, {-3, true}}, {"5", 5, {5, false}},   {"", 5, {5, false}},
        {"x1", 5, {5, false}},   {"7x", 5, {7, true}},   {"500", 5, {100, true}}, {"-500", 5, {-10, true}},
        {"100", 100, {100, false}}, {"999999999999", 5, {100, true}}, {"150", 100, {100, true}},
    };
    for (const Case& c : cases) {
        const EditReading r = readEdit(c.text, -10, 100, c.old);
        EXPECT_EQ(r.value, c.want.value) << c.text;
        EXPECT_EQ(r.changed, c.want.changed) << c.text;
    }
    // A range of 100 gets a tick every 5 units, which divides it into 20 steps.
    EXPECT_EQ(sliderTickFrequency(0, 100), 5);
    EXPECT_EQ(stepSense(10, 1), 10);
    EXPECT_EQ(stepSense(1, -1), 1);
}

} // namespace
} // namespace lumio::config
