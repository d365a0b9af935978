/*
 * Checks how a display, meaning its modules, their controls and the palette, is carried between
 * memory and its three stored forms: the current text file, the registry layout and the older
 * binary file. Most tests fill a Display or write raw text or registry values, run one store call,
 * and compare the resulting fields or the exact file bytes. The value "Active" is shared state
 * that saves into the settings folder change, so many tests read it after each step. Expected
 * texts are compared byte for byte, so a change to a default or to the order of keys shows up
 * here.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/reg_file_store.h"
#include "store/display.h"
#include "store/profile.h"
#include "store/settings.h"
#include "tests/store/old_file.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;

class DisplayTest : public StoreTest {
protected:
    // The base set-up runs first because the saver key and the settings folder asked for next
    // belong to the store it prepares. The palette is put into a known state, all three channels
    // on Ramp, so that the expected texts can name exact effect numbers.
    void SetUp() override {
        StoreTest::SetUp();
        CreateSaverKey();
        folder = SettingsFolder();
        display = std::make_unique<Display>();
        ResetPaletteDefaults(display->palette());
        display->palette().channelEffect.fill(ChannelEffect::Ramp);
    }
    // A missing file reads as "<missing>", so a comparison fails with a readable text instead of
    // touching an empty optional.
    std::string fileText(const std::string& name) { return readFile(DisplayPath(name)).value_or("<missing>"); }
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test still
    // goes on after a failed write.
    void writeDisplayFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeFileAtomic(DisplayPath(name), text));
    }
    ModuleContext& add(int kind) { return *addModule(display->modules, kind); }
    // Finds a control by its name, so tests need not know slot numbers; undefined slots are passed
    // over. A miss records a failure and answers slot 0, which gives the caller a valid reference
    // to carry on with.
    ControlSlot& control(ModuleContext& m, std::string_view name) {
        for (ControlSlot& c : m.controls)
            if (c.defined && c.nameText() == name) return c;
        ADD_FAILURE() << "no control " << name;
        return m.controls[0];
    }

    std::string folder;
    std::unique_ptr<Display> display;
};

TEST_F(DisplayTest, FactoryDisplaysAppearOnAFirstRunAndRoundTripByteForByte) {
    StartDisplayStore(*display);
    auto names = ListDisplayNames();
    EXPECT_EQ(names.size(), 18u);
    EXPECT_TRUE(DisplayFileExists("[D] Bezier"));
    EXPECT_TRUE(DisplayFileExists("[D] Cube"));
    EXPECT_FALSE(DisplayFileExists("[D] Wipe"));
    EXPECT_EQ(GetSaverString("Active"), "[R] Saved Sound Settings");
    EXPECT_EQ(fieldText(display->currentDisplayName), "[R] Saved Sound Settings");
    EXPECT_TRUE(display->modules.inUse[kKindRandom]);
    EXPECT_TRUE(HasRandomModule("[R] Saved Sound Settings"));
    EXPECT_FALSE(HasRandomModule("[D] Bezier"));
    EXPECT_EQ(fileText("[D] Bezier"),
              "[Header]\r\nMagic=1107313153\r\nClearFirst=1\r\n"
              "[Bezier]\r\nUsed=1\r\n"
              "[Palette]\r\nRedEffect=0\r\nGreenEffect=0\r\nBlueEffect=0\r\n");

    // Loading and saving a file under its own name must give the same bytes, which shows that the
    // reader drops nothing the writer puts out. A fresh Display in each round keeps the modules of
    // one file out of the next.
    for (const std::string& name : names) {
        const std::string before = fileText(name);
        Display d;
        ASSERT_EQ(LoadDisplayFile(name, d), 1) << name;
        ASSERT_TRUE(SaveDisplay(name, d)) << name;
        EXPECT_EQ(fileText(name), before) << name;
        EXPECT_EQ(GetSaverString("Active"), name) << "a save into the settings folder makes it active";
    }
}

// A first run killed while it writes the factory displays leaves some of
// them, its mark still set; the next start fills in the missing ones and
// leaves what is there (a user's display too) as it is.
TEST_F(DisplayTest, AFirstRunCutShortIsCompletedByTheNextStart) {
    StartDisplayStore(*display);
    const std::vector<std::string> all = ListDisplayNames();
    ASSERT_EQ(all.size(), 18u);
    // The start clears its pending mark once the whole set is written, so the rows below have to
    // set it again by hand to stand for an interrupted run.
    EXPECT_FALSE(GetSaverInt(kFactorySetPendingValue)) << "the mark stays after a whole set";
    const std::string bezierBefore = fileText("[D] Bezier");
    struct Cut {
        const char* what;
        std::vector<std::string> removed;
    };
    // The first row removes nine of the 18 displays. The last two rows both have an empty list but
    // differ in the loop: one keeps all 18 files, the other loses them all.
    const Cut cuts[] = {
        {"killed after nine", {"[D] Wave", "[D] Wander", "[D] Cube", "[D] Line", "[D] Squiggle", "[D] Flow",
                               "[D] Whip", "[D] Ray", "[R] Saved Sound Settings"}},
        {"killed before the last", {"[R] Saved Sound Settings"}},
        {"killed after the last, before the mark went", {}},
        {"killed before the first", {}},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        SetSaverInt(kFactorySetPendingValue, 1);
        // The row is recognised by its text, so rewording it in the table would turn this case
        // into one that deletes nothing. The string_view makes this a comparison of characters and
        // not of pointers.
        if (std::string_view(c.what) == "killed before the first")
            for (const std::string& name : all) DeleteDisplayFile(name);
        for (const std::string& name : c.removed) ASSERT_TRUE(DeleteDisplayFile(name));
        SetSaverString(kActiveValue, "[D] Vortex"); // where the interrupted saves left it
        add(kKindStar);
        ASSERT_TRUE(SaveDisplay("Mine", *display));
        const std::string mine = fileText("Mine");
        Display d;
        StartDisplayStore(d);
        // The 18 factory displays and the user's "Mine".
        EXPECT_EQ(ListDisplayNames().size(), 19u);
        for (const std::string& name : all) EXPECT_TRUE(DisplayFileExists(name)) << name;
        EXPECT_EQ(fileText("Mine"), mine);
        EXPECT_EQ(fileText("[D] Bezier"), bezierBefore);
        EXPECT_FALSE(GetSaverInt(kFactorySetPendingValue));
        // Both rows with a list remove the sound display, so the start writes it anew and must end
        // with it active. The active name is left unchecked for the other two rows.
        if (!c.removed.empty()) {
            EXPECT_EQ(GetSaverString(kActiveValue), "[R] Saved Sound Settings");
        }
        DeleteDisplayFile("Mine");
        // The same Display serves every row; without this, each round would add one more Star
        // module to what "Mine" saves.
        freeAllModules(display->modules);
    }
}

// The folder already holds "Mine" before the first start here and no pending mark has been set, so
// none of the factory displays may be added beside it.
TEST_F(DisplayTest, ASecondStartKeepsTheUsersDisplaysAndTheActiveOne) {
    add(kKindStar);
    ASSERT_TRUE(SaveDisplay("Mine", *display));
    Display d;
    StartDisplayStore(d);
    EXPECT_EQ(ListDisplayNames(), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(d.modules.inUse[kKindStar]);
    // A missing active display falls back to the sound display, made on the spot.
    SetSaverString("Active", "Gone");
    Display e;
    StartDisplayStore(e);
    EXPECT_EQ(GetSaverString("Active"), "[R] Saved Sound Settings");
    EXPECT_TRUE(e.modules.inUse[kKindRandom]);
    EXPECT_TRUE(DisplayFileExists("[R] Saved Sound Settings"));
}

// A control line holds source, value, low end, high end and sense, and one changed field writes
// all five. Width only had its source changed, giving "2 12 1 200 10"; Speed only its value,
// giving "0 9 1 320 10". Width comes first although Speed was changed first, so lines follow the
// slots and not the order of the changes.
TEST_F(DisplayTest, OnlyWhatDiffersFromTheDefaultsIsWritten) {
    ModuleContext& bezier = add(kKindBezier);
    copyBounded(bezier.imagePath, "C:\\PROGRA~1\\LUMIO~1\\A~1.BMP");
    control(bezier, "Speed").value = 9;
    control(bezier, "Width").source = kSourceOscillate;
    // A second module of a kind gets a numbered section, Bezier1, and since nothing in it differs
    // from the defaults it holds only Used=1.
    add(kKindBezier);
    // The second index is the channel, 0 red, 1 green and 2 blue, so this value appears as
    // DensityGreen.
    display->palette().controls[PaletteParameter::Density][1].value = 7;
    const std::string text = DisplayFileText(*display);
    EXPECT_EQ(text,
              "[Header]\r\nMagic=1107313153\r\nClearFirst=1\r\n"
              "[Bezier]\r\nUsed=1\r\nPath=C:\\PROGRA~1\\LUMIO~1\\A~1.BMP\r\nWidth=2 12 1 200 10\r\nSpeed=0 9 1 320 10\r\n"
              "[Bezier1]\r\nUsed=1\r\n"
              "[Palette]\r\nRedEffect=0\r\nGreenEffect=0\r\nBlueEffect=0\r\nDensityGreen=1 7 1 12 7\r\n");
    ASSERT_TRUE(SaveDisplay("Tilde", *display));
    Display back;
    ASSERT_EQ(LoadDisplayFile("Tilde", back), 1);
    EXPECT_EQ(fieldText(back.modules.first(kKindBezier)->imagePath), "C:\\PROGRA~1\\LUMIO~1\\A~1.BMP");
    EXPECT_EQ(back.modules.count(kKindBezier), 2);
    EXPECT_EQ(DisplayFileText(back), text);
}

TEST_F(DisplayTest, CustomColoursAreWrittenOnlyForACustomChannelAndADamagedKeyKeepsTheEngines) {
    add(kKindPlasma);
    PaletteEngine& e = display->palette();
    // Red rises while green falls, so entries that are shifted or have their colours swapped
    // cannot compare equal. Entry 235 becomes 235, 20, 7, which is checked after the load.
    for (int i = 0; i < gfx::kLogicalEntries; ++i) e.customPalette[i] = {uint8_t(i), uint8_t(255 - i), 7, 1};
    EXPECT_EQ(DisplayFileText(*display).find("Custom"), std::string::npos);
    // One channel on Custom is enough to bring out all 24 keys, Custom0 to Custom23.
    e.channelEffect[2] = ChannelEffect::Custom;
    const std::string text = DisplayFileText(*display);
    const Profile p = Profile::parse(text);
    for (int k = 0; k < 24; ++k) EXPECT_NE(p.find("Palette", "Custom" + std::to_string(k)), nullptr) << k;
    // Two hex digits for each of 18 bytes and two more for the checksum make 38 characters.
    EXPECT_EQ(p.find("Palette", "Custom23")->size(), 18u * 2 + 2);
    EXPECT_EQ(p.find("Palette", "Custom24"), nullptr);

    writeDisplayFile("Custom", text);
    Display good;
    ResetPaletteDefaults(good.palette());
    ASSERT_EQ(LoadDisplayFile("Custom", good), 1);
    EXPECT_EQ(good.palette().customPalette[235], (gfx::PaletteEntry{235, 20, 7, 1}));
    EXPECT_EQ(good.palette().channelEffect[2], ChannelEffect::Custom);

    Profile damaged = p;
    std::string key12 = *p.find("Palette", "Custom12");
    // Swaps one digit for another valid one, so the key still has its length and is still hex, and
    // only the checksum can give the damage away.
    key12[3] = key12[3] == '0' ? '1' : '0'; // checksum no longer matches
    damaged.setString("Palette", "Custom12", key12);
    writeDisplayFile("Damaged", damaged.text());
    Display other;
    // Taken from the object itself before the load, so the test does not depend on what colours a
    // new Display starts with. One bad key among 24 must leave all of them in place.
    const PaletteEntries before = other.palette().customPalette;
    ASSERT_EQ(LoadDisplayFile("Damaged", other), 1);
    EXPECT_EQ(other.palette().customPalette, before) << "not even the sound keys are taken";
}

TEST_F(DisplayTest, FilesFromElsewhereAreReadAsTheFormatSays) {
    // Each field of a control line is judged by itself. In "2 500 1 320" the source 2 is kept, the
    // value 500 is refused and becomes 4, and the sense that is not there becomes 10. AllEffect=3
    // sets every channel first and GreenEffect=1 then overrides green alone, whatever the other
    // keys say.
    writeDisplayFile("Odd",
                     "[Header]\r\nMagic=1107313153\r\nClearFirst=0\r\n"
                     "[Bezier]\r\nUsed=1\r\nSpeed=2 500 1 320\r\nWidth=0 15\r\n"
                     "[Bezier2]\r\nUsed=1\r\n"               // no Bezier1: not read
                     "[Star]\r\nUsed=0\r\n"                  // not used
                     "[Palette]\r\nAllEffect=3\r\nGreenEffect=1\r\nCycleRateRed=0 40 10 60 7\r\n"
                     "[header]\r\nClearFirst=1\r\nMagic=0\r\n"); // a second section of a name is never read
    Display d;
    ASSERT_EQ(LoadDisplayFile("Odd", d), 1);
    EXPECT_EQ(d.modules.count(kKindBezier), 1);
    EXPECT_FALSE(d.modules.inUse[kKindStar]);
    ModuleContext& m = *d.modules.first(kKindBezier);
    EXPECT_EQ(control(m, "Speed").source, 2);
    EXPECT_EQ(control(m, "Speed").value, 4) << "beyond its limits: the default";
    EXPECT_EQ(control(m, "Speed").sense, 10) << "missing at the end: the default";
    EXPECT_EQ(control(m, "Width").value, 15);
    EXPECT_EQ(d.palette().channelEffect[0], 3);
    EXPECT_EQ(d.palette().channelEffect[1], 1);
    EXPECT_EQ(d.palette().controls[PaletteParameter::CycleRate][0].value, 40);
    EXPECT_EQ(d.clearFirst, 0);
    EXPECT_EQ(fieldText(d.currentDisplayName), "Odd");
    // A load answers 0 when there is no such file, and 1 when the display was read.
    EXPECT_EQ(LoadDisplayFile("Missing", d), 0);
}

TEST_F(DisplayTest, SequencerListsKeepTheirDefaultsAndReplaceTheOtherKinds) {
    // The count of 4000000000 does not fit a signed 32-bit number and far exceeds what is listed.
    // Item 2 has no key at all and item 3 only its "3A" line, so both show which defaults fill the
    // gaps.
    writeDisplayFile("Seq",
                     "[Header]\r\nMagic=1107313153\r\n"
                     "[Bezier]\r\nUsed=1\r\n"
                     "[Sequencer]\r\nUsed=1\r\nSeqItems=4000000000\r\nOrderedPlay=1\r\n"
                     "0=[D] Bezier\r\n0A=30 0\r\n1=~1 odd name\r\n3A=20\r\n"
                     "[Random]\r\nUsed=1\r\n");
    Display d;
    ASSERT_EQ(LoadDisplayFile("Seq", d), 1);
    EXPECT_FALSE(d.modules.inUse[kKindBezier]);
    EXPECT_TRUE(d.modules.inUse[kKindSequencer]);
    EXPECT_TRUE(d.modules.inUse[kKindRandom]);
    EXPECT_TRUE(HasSequencer("Seq"));
    const auto& items = d.sequence.items;
    ASSERT_GE(items.size(), 4u);
    // The section has seven keys, counting Used, SeqItems and OrderedPlay, and no more items than
    // that may be made. At least four are needed because "3A" belongs to item 3.
    EXPECT_LE(items.size(), 7u) << "a damaged count is bounded by the section";
    EXPECT_EQ(d.sequence.orderedPlay, 1);
    EXPECT_EQ(fieldText(items[0].name), "[D] Bezier");
    EXPECT_EQ(items[0].seconds, 30);
    EXPECT_EQ(items[0].clearFlag, 0);
    EXPECT_EQ(fieldText(items[1].name), "~1 odd name");
    EXPECT_EQ(items[2].seconds, 16);
    EXPECT_EQ(items[3].seconds, 20);
    EXPECT_EQ(items[3].clearFlag, 1) << "3A=20 keeps clear flag 1";

    // A zero count leaves the list in memory as it was.
    writeDisplayFile("Empty", "[Header]\r\nMagic=1\r\n[Sequencer]\r\nUsed=1\r\nSeqItems=0\r\n");
    ASSERT_EQ(LoadDisplayFile("Empty", d), 1);
    EXPECT_GE(d.sequence.items.size(), 4u);
}

TEST_F(DisplayTest, NamesAreCleanedAndTheActiveValueFollows) {
    add(kKindLine);
    // The slash and the question mark each become an underscore, and "Active" then takes the
    // cleaned name without the extension, not the one passed in.
    ASSERT_TRUE(SaveDisplay("My/Display?", *display));
    EXPECT_TRUE(fileExists(joinPath(folder, "My_Display_.LUM")));
    EXPECT_EQ(GetSaverString("Active"), "My_Display_");
    // The last eight bytes, from \x01 to the bar, are each replaced by one underscore, so the
    // length stays the same. Everything before them, the punctuation and the spaces included, is
    // kept.
    std::string kept = "ok $%'-_@ ~`!(){.}^#&+,;=[] \x01\xE9:*\"<>|";
    CleanDisplayName(kept);
    EXPECT_EQ(kept, "ok $%'-_@ ~`!(){.}^#&+,;=[] ________");

    // A save elsewhere does not touch "Active"; a save into the folder with a
    // trailing separator does.
    ASSERT_TRUE(SaveDisplayAs(tmp.path("export/Out.LUM"), *display) == false) << "no such folder";
    // Saving does not create folders, so the same call that failed above succeeds only after this.
    createFolders(tmp.path("export"));
    ASSERT_TRUE(SaveDisplayAs(tmp.path("export/Out.LUM"), *display));
    EXPECT_EQ(GetSaverString("Active"), "My_Display_");
    ASSERT_TRUE(SaveDisplayFile("Again", folder + "/", *display));
    EXPECT_EQ(GetSaverString("Active"), "Again");
    // A name cannot reach outside the settings folder.
    EXPECT_EQ(folderOf(DisplayPath("../../x")), folder);

    // Uses the file exported above; the display takes its name from the file name, "Out".
    ASSERT_TRUE(ImportDisplayFile(tmp.path("export/Out.LUM"), *display));
    EXPECT_TRUE(DisplayFileExists("Out"));
    EXPECT_TRUE(DeleteDisplayFile("Out"));
    EXPECT_FALSE(DisplayFileExists("Out"));
}

TEST_F(DisplayTest, ImportsEveryFileOfAMultipleSelection) {
    using V = std::vector<std::string>;
    // A lone entry is a whole path; with several, the first is the folder and the rest are names
    // inside it. The lengths are given because the zero bytes are part of the data: 2, 5 and 7
    // characters with five zero bytes make 19, the literal's own terminator being one of them.
    EXPECT_EQ(SplitFileSelection(std::string_view("/my dir/b.LUM\0", 14)), V{"/my dir/b.LUM"});
    EXPECT_EQ(SplitFileSelection(std::string_view("/a\0b.LUM\0c d.LUM\0\0", 19)), (V{"/a/b.LUM", "/a/c d.LUM"}));

    add(kKindWave);
    createFolders(tmp.path("in"));
    ASSERT_TRUE(SaveDisplayFile("One", tmp.path("in"), *display));
    // The length is spelled out because the text begins with a zero byte and would otherwise be
    // empty. The file has no records after these four bytes and is still imported.
    ASSERT_TRUE(writeFileAtomic(tmp.path("in/Old.LUM"), std::string("\x00\x42\x00\x42", 4)));
    const V paths = {tmp.path("in/One.LUM"), tmp.path("in/Missing.LUM"), tmp.path("in/Old.LUM")};
    // The missing file in the middle is not counted and does not keep the one after it from being
    // imported.
    EXPECT_EQ(ImportDisplayFiles(paths, *display), 2);
    EXPECT_TRUE(DisplayFileExists("One"));
    EXPECT_TRUE(DisplayFileExists("Old")) << "an older file comes in through the registry layout";
    EXPECT_FALSE(RegistryDisplayExists("Old"));
}

TEST_F(DisplayTest, TestsAndCapturesLeaveTheActiveDisplayAsItWas) {
    ModuleContext& star = add(kKindStar);
    control(star, "Speed").source = kSourceOscillate;
    control(star, "Speed").value = 3;
    add(kKindRandom);
    SetSaverString("Active", "Chosen");

    // A test saves the display under a fixed name and makes that active. FinishTest must follow,
    // as it is what puts the earlier name back and deletes the file.
    ASSERT_TRUE(TestCurrentDisplay(*display));
    EXPECT_EQ(GetSaverString("Active"), "Testing Current Settings");
    FinishTest();
    EXPECT_EQ(GetSaverString("Active"), "Chosen");
    EXPECT_FALSE(DisplayFileExists("Testing Current Settings"));

    // Captures take the next number, starting at 0, and do not become active.
    EXPECT_EQ(CaptureDisplay(*display), "Capture #0");
    EXPECT_EQ(CaptureDisplay(*display), "Capture #1");
    EXPECT_EQ(GetSaverString("Active"), "Chosen");
    Display snap;
    ASSERT_EQ(LoadDisplayFile("Capture #0", snap), 1);
    // A capture freezes what was on screen: the Random module is left out, and the oscillating
    // Speed becomes a set one at its present value, 3. The changes are made to the capture alone,
    // as the checks on the live display show.
    EXPECT_FALSE(snap.modules.inUse[kKindRandom]);
    EXPECT_EQ(control(*snap.modules.first(kKindStar), "Speed").source, kSourceSet);
    EXPECT_EQ(control(*snap.modules.first(kKindStar), "Speed").value, 3);
    EXPECT_EQ(control(*display->modules.first(kKindStar), "Speed").source, kSourceOscillate) << "the run goes on";
    EXPECT_TRUE(display->modules.inUse[kKindRandom]);
}

// ---- The registry layout ----

class RegistryDisplayTest : public DisplayTest {
protected:
    // Creates the key as well as answering its path, so a bare call is enough to mark a module as
    // used: the layout counts a module as present when its key exists.
    std::string key(const std::string& sub = "") {
        std::string k = savedDisplayKeyPath("Old");
        if (!sub.empty()) k += "\\" + sub;
        store.createKey(HKCU, k);
        return k;
    }
    void put(const std::string& k, const std::string& name, int32_t v) { store.writeInt32(HKCU, k, name, kRegBinary, v); }
};

TEST_F(RegistryDisplayTest, ASequencerKeepsOnlyItselfAndRandom) {
    put(key("Modules\\Bezier"), "Control4", 9);
    const std::string seq = key("Modules\\Sequencer");
    // Two items are announced but only item 0 is described, with T0 as its seconds, so item 1 has
    // to come out of the defaults.
    put(seq, "SeqItems", 2);
    store.writeString(HKCU, seq, "0", "[D] Star");
    put(seq, "T0", 40);
    key("Modules\\Random");
    Display d;
    ASSERT_EQ(LoadRegistryDisplay("Old", d), 1);
    EXPECT_FALSE(d.modules.inUse[kKindBezier]);
    EXPECT_EQ(d.modules.first(kKindBezier), nullptr);
    EXPECT_TRUE(d.modules.inUse[kKindSequencer]);
    EXPECT_TRUE(d.modules.inUse[kKindRandom]);
    ASSERT_EQ(d.sequence.items.size(), 2u);
    EXPECT_EQ(fieldText(d.sequence.items[0].name), "[D] Star");
    EXPECT_EQ(d.sequence.items[0].seconds, 40);
    EXPECT_EQ(d.sequence.items[1].clearFlag, 1);
}

TEST_F(RegistryDisplayTest, ControlsByRegistrySlotWithLimitsAndDefaults) {
    const std::string k = key("Modules\\Bezier");
    // The digit at the end of a value name is the control's slot: 3 is Width and 4 is Speed.
    // ControlN holds the value, CheckN the source, and RangeLoN and RangeHiN the ends of the
    // range.
    put(k, "Control4", 9);      // Speed
    put(k, "Check4", 2);
    put(k, "Control3", 999);    // Width beyond its limits
    put(k, "RangeHi3", 5000);
    store.writeString(HKCU, k, "Path", "C:\\A~1.BMP");
    put(key(), "ClearFirst", 0);
    Display d;
    ASSERT_EQ(LoadRegistryDisplay("Old", d), 1);
    ModuleContext& m = *d.modules.first(kKindBezier);
    EXPECT_EQ(control(m, "Speed").value, 9);
    EXPECT_EQ(control(m, "Speed").source, 2);
    EXPECT_EQ(control(m, "Speed").rangeLo, 1) << "missing RangeLo: absMin";
    EXPECT_EQ(control(m, "Width").value, 12) << "out of limits: the default";
    EXPECT_EQ(control(m, "Width").rangeHi, 200);
    EXPECT_EQ(fieldText(m.imagePath), "C:\\A~1.BMP");
    EXPECT_EQ(d.clearFirst, 0);
    EXPECT_EQ(LoadRegistryDisplay("Nothing", d), 0);
    EXPECT_EQ(DeleteRegistryDisplay("Old"), kRegOk);
    EXPECT_FALSE(RegistryDisplayExists("Old"));
}

TEST_F(RegistryDisplayTest, PaletteEffectsAndTheSharedCycleRate) {
    key("Modules\\Plasma");
    const std::string pal = key("Palette");
    put(pal, "GreenEffect", 2);
    put(pal, "CycleRate", 45);
    put(pal, "RedDensity", 9);
    Display d;
    // Set before the load, because without AllEffect the channels that have no effect of their own
    // keep what the Display already held.
    d.palette().channelEffect.fill(ChannelEffect::Coarse);
    ASSERT_EQ(LoadRegistryDisplay("Old", d), 1);
    EXPECT_EQ(d.palette().channelEffect[0], ChannelEffect::Coarse) << "no AllEffect: the common effect held before";
    EXPECT_EQ(d.palette().channelEffect[1], 2);
    EXPECT_EQ(d.palette().channelEffect[2], ChannelEffect::Coarse);
    // This layout has a single CycleRate for the palette, so 45 must reach all three channels,
    // while RedDensity goes to red only.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(d.palette().controls[PaletteParameter::CycleRate][c].value, 45) << c;
    EXPECT_EQ(d.palette().controls[PaletteParameter::Density][0].value, 9);
}

TEST_F(RegistryDisplayTest, TheShiftedLayoutIsConverted) {
    key("Modules\\Plasma");
    const std::string pal = key("Palette");
    // Turns on the conversion, under which the names below have other meanings: RedDensitySource=5
    // ends up as the low end of red's density range, and the Green values without a parameter name
    // become green's Scale control.
    put(pal, "Shifted", 1);
    put(pal, "AllEffect", 2);
    put(pal, "Together", 1);
    put(pal, "RedEffect", 4);
    put(pal, "RedDensitySource", 5);
    put(pal, "RedRampDecayRangeLo", 4);
    put(pal, "GreenSource", kSourceOscFast);
    put(pal, "GreenScale", 80);
    put(pal, "GreenScaleLo", 10);
    put(pal, "GreenScaleHi", 90);
    put(pal, "GreenSense", 4);
    Display d;
    ASSERT_EQ(LoadRegistryDisplay("Old", d), 1);
    const auto& k = d.palette().controls;
    EXPECT_EQ(k[PaletteParameter::Density][0].rangeLo, 5);
    EXPECT_EQ(k[PaletteParameter::Density][0].rangeHi, 9);
    EXPECT_EQ(k[PaletteParameter::Density][0].source, kSourceRandom);
    EXPECT_EQ(k[PaletteParameter::RampDecay][0].rangeLo, 12);
    for (int c = 0; c < 3; ++c) {
        // The converted direction is not tied to one number, so the test asks only that it lies
        // within 3 of zero and is not zero itself.
        const int32_t dir = k[PaletteParameter::Direction][c].rangeLo;
        EXPECT_TRUE(dir != 0 && dir >= -3 && dir <= 3) << dir;
    }
    EXPECT_EQ(k[PaletteParameter::Scale][1].source, kSourceOscFast);
    EXPECT_EQ(k[PaletteParameter::Scale][1].value, 80);
    EXPECT_EQ(k[PaletteParameter::Scale][1].rangeLo, 10);
    EXPECT_EQ(k[PaletteParameter::Scale][1].rangeHi, 90);
    EXPECT_EQ(k[PaletteParameter::Scale][1].sense, 4);
    // With Together set, AllEffect=2 wins over RedEffect=4.
    EXPECT_EQ(d.palette().channelEffect[0], 2) << "Together: the common effect";
}

// ---- Older binary files ----


TEST_F(DisplayTest, AnOlderFileIsImportedAndRewrittenInTheCurrentForm) {
    const std::string old = kOldMagic + oldRecord("", "ClearFirst", kRegBinary, int32Bytes(0)) +
                            oldRecord("Modules\\Bezier", "Control4", kRegBinary, int32Bytes(7)) +
                            oldRecord("Palette", "AllEffect", kRegBinary, int32Bytes(1));
    writeDisplayFile("Old One", old);
    SetSaverString("Active", "Chosen");
    // Has to be asked before the load, which rewrites the file as text; the same question
    // afterwards must answer no.
    EXPECT_TRUE(IsOldDisplayFile(DisplayPath("Old One")));
    Display d;
    ASSERT_EQ(LoadDisplayFile("Old One", d), 1);
    EXPECT_EQ(control(*d.modules.first(kKindBezier), "Speed").value, 7);
    EXPECT_EQ(d.clearFirst, 0);
    EXPECT_EQ(d.palette().channelEffect[0], 1);
    // The import passes through the registry under a temporary name, and neither that key nor a
    // changed "Active" may remain.
    EXPECT_EQ(GetSaverString("Active"), "Chosen");
    EXPECT_FALSE(RegistryDisplayExists("Testing Current Settings"));
    EXPECT_FALSE(IsOldDisplayFile(DisplayPath("Old One")));
    EXPECT_EQ(fileText("Old One"), DisplayFileText(d));
}

TEST_F(DisplayTest, DamagedOlderFilesAreRefusedAndChangeNothing) {
    // Each case has one thing wrong. The wrong magic is followed by a good record, so only the
    // magic can cause the refusal, and the huge length is so near the 32-bit limit that adding a
    // few bytes to it in 32 bits would wrap round.
    struct Case {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"wrong magic", std::string("\x00\x42\x00\x43", 4) + oldRecord("", "ClearFirst", kRegBinary, int32Bytes(0))},
        {"subkey too long", kOldMagic + oldRecord(std::string(300, 'k'), "v", kRegBinary, "x")},
        {"name too long", kOldMagic + oldRecord("Palette", std::string(261, 'n'), kRegBinary, "x")},
        {"data too long", kOldMagic + oldRecord("Palette", "v", kRegBinary, std::string(1025, 'd'))},
        {"huge length", kOldMagic + oldRecord("Palette", "v", kRegBinary, "x", 0xFFFFFFF0u)},
    };
    // A display of the target name exists beforehand, to show that a refused import does not
    // delete what it would have replaced.
    store.createKey(HKCU, savedDisplayKeyPath("Keep") + "\\Modules\\Star");
    for (const Case& c : cases) {
        writeDisplayFile("Bad", c.bytes);
        EXPECT_FALSE(ImportOldDisplayFile("Keep", DisplayPath("Bad"))) << c.why;
        EXPECT_TRUE(RegistryDisplayExists("Keep")) << c.why;
        EXPECT_EQ(readFile(DisplayPath("Bad")), c.bytes) << c.why;
    }
    // Cut short by the end of the file: the records before it count.
    writeDisplayFile("Short", kOldMagic + oldRecord("Modules\\Star", "Control4", kRegBinary, int32Bytes(3)) +
                                  std::string("\x05\x00", 2));
    EXPECT_TRUE(ImportOldDisplayFile("Short", DisplayPath("Short")));
    EXPECT_EQ(store.readInt32(HKCU, savedDisplayKeyPath("Short") + "\\Modules\\Star", "Control4"), 3);
}

TEST_F(DisplayTest, APluginThatCannotLoadAbortsTheLoad) {
    writeDisplayFile("Plug", "[Header]\r\nMagic=1107313153\r\n[PlugIn]\r\nUsed=1\r\nPluginPath=x.dll\r\n");
    Display d;
    EXPECT_EQ(LoadDisplayFile("Plug", d), 0);
    // The loader decides by the plug-in path, so the load must have read PluginPath before calling
    // it. A nonzero answer lets the load go on.
    setPluginLoader([](ModuleContext& m) { return int32_t(fieldText(m.pluginPath) == "x.dll"); });
    EXPECT_EQ(LoadDisplayFile("Plug", d), 1);
    // Taken out again so that later tests do not find it; the checks above are EXPECTs, so this
    // line is reached even when they fail.
    setPluginLoader(nullptr);
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

// A first run on Linux: no settings file, no folders. The start writes the
// folder values into the settings file and the factory displays beside them.
TEST(FirstRun, CreatesTheSettingsFileTheFoldersAndTheFactoryDisplays) {
    TempFolder tmp;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv gave; the pointer itself is used
    // later only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", tmp.path("data").c_str(), 1);
    RegFileStore file(tmp.path("config/lumio/settings.reg"));
    useSettingsStore(&file);
    Display d;
    StartDisplayStore(d);
    // The store is detached before the local it points to goes away, and the variable is restored
    // before the checks, so a failing one leaves nothing behind for other tests.
    useSettingsStore(nullptr);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(findFiles(tmp.path("data/lumio/Saved"), "*.LUM").size(), 18u);
    EXPECT_TRUE(folderExists(tmp.path("data/lumio/PlugIns")));
    // The store object is still alive here, so the values must have reached the disk without
    // waiting for its destructor.
    const std::string text = readFile(tmp.path("config/lumio/settings.reg")).value_or("");
    EXPECT_NE(text.find("\"LumioSav\"=\"" + tmp.path("data/lumio/Saved") + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"PlugInDir\"=\"" + tmp.path("data/lumio/PlugIns") + "\""), std::string::npos);
    EXPECT_NE(text.find("\"LumioDir\"="), std::string::npos);
    EXPECT_NE(text.find("\"Active\"=\"[R] Saved Sound Settings\""), std::string::npos);
}

} // namespace
} // namespace lumio
