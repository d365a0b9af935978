// The plug-in host on real libraries: the sample plug-ins and the test
// plug-ins of tests/plugins, built into this build's folder, copied into a
// private plug-in folder and loaded the way a display load loads them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/numeric.h"
#include "modules/plugin.h"
#include "platform/files.h"
#include "runtime/render.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"
#include "tests/modules/module_rig.h"
#include "tests/plugins/probe.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

namespace fs = std::filesystem;

// The build folder: the test programs sit in its tests/ folder.
fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

// Messages collected by the store report hook that SetUp installs. The list is a static shared by
// the tests of this process, so SetUp clears it, and a test that counts messages per case clears
// it again itself.
std::vector<std::string>& reports() {
    static std::vector<std::string> r;
    return r;
}

// What the Probe plug-in saw, through its own export; the handle keeps the
// library loaded only as long as the view lives.
class ProbeView {
public:
    // RTLD_NOLOAD never loads anything: it answers a handle only if the library is already in the
    // process. The view must therefore be made after the plug-in was loaded. It then reads the
    // same copy of the globals the host's calls write to, and the extra reference keeps that copy
    // mapped.
    explicit ProbeView(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        // dlsym is asked only with a real handle. A null one means RTLD_DEFAULT on Linux and would
        // search the whole process instead of this library.
        auto of = handle_ ? reinterpret_cast<ProbeResults* (*)()>(dlsym(handle_, "ProbeResultsOf")) : nullptr;
        if (of) results_ = of();
    }
    // Gives back the one reference the constructor took. After that the results pointer must no
    // longer be used, as the library may be unmapped.
    ~ProbeView() {
        if (handle_) dlclose(handle_);
    }
    // Not copyable, because a copy would call dlclose a second time for a single dlopen.
    ProbeView(const ProbeView&) = delete;
    ProbeView& operator=(const ProbeView&) = delete;
    // Does not check for null: test the view as a bool first, as the tests do with ASSERT_TRUE, or
    // a missing library or export ends in a null dereference.
    ProbeResults* operator->() const { return results_; }
    explicit operator bool() const { return results_ != nullptr; }

private:
    void* handle_;
    // Stays null when the library is not loaded or lacks the export, which is what the bool
    // conversion reports.
    ProbeResults* results_ = nullptr;
};

// Gives each test an empty plug-in folder named by the "PlugInDir" setting, a list of the reports
// made, and a shared block whose display name is "Orbiting". Tests install or write files into the
// folder, load one by name into a ModuleRig, then look at the module, the reports and the
// "Exception" setting.
class PluginHost : public StoreTest {
protected:
    // The base class goes first, since the temporary folder and the settings used below come from
    // it.
    void SetUp() override {
        StoreTest::SetUp();
        CreateSaverKey();
        folder = tmp.path("plugins");
        ASSERT_TRUE(createFolders(folder));
        SetSaverString("PlugInDir", folder);
        reports().clear();
        // The message arrives as a string_view, which owns nothing, so it is copied into a string
        // to outlast the call.
        setStoreReport([](std::string_view m) { reports().emplace_back(m); });
        block.stampSizeAndVersion();
        // This name is the first half of the fault records the tests expect, as in
        // "Orbiting.PlugIn".
        block.setDisplayName("Orbiting");
        setProcessSharedBlock(block);
    }
    // Undoes the process-wide settings in the reverse order of SetUp. The shared block has to go
    // before the fixture does, because its bytes are a member of the fixture and the process would
    // be left pointing at freed memory.
    void TearDown() override {
        setProcessSharedBlock(SharedBlock());
        setStoreReport(nullptr);
        StoreTest::TearDown();
    }

    // Copies a built plug-in (tests/plugins or the samples) into the plug-in folder.
    std::string install(const std::string& built, std::string as = "") {
        if (as.empty()) as = built;
        // The test plug-ins' folder is searched before the samples', so a name built in both would
        // come from the former.
        for (const char* from : {"test-plugins", "plugins"}) {
            const fs::path source = buildFolder() / from / built;
            if (fs::exists(source)) {
                fs::copy_file(source, fs::path(folder) / as, fs::copy_options::overwrite_existing);
                return as;
            }
        }
        // A non-fatal failure: the name is still returned, and the test goes on to fail at its
        // load as well.
        ADD_FAILURE() << built << " was not built";
        return as;
    }
    // Binary and by the string's length, so bytes of zero inside the made-up library headers reach
    // the file unchanged.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(fs::path(folder) / name, std::ios::binary) << bytes;
    }
    // A fresh PlugIn module naming `name`, loaded.
    int32_t load(ModuleRig& rig, std::string_view name) {
        // The loader takes the name from the module itself, so it is put there first. The answer
        // is 1 for a loaded plug-in and 0 for a failure.
        copyBounded(rig.module->pluginPath, name);
        return loadPlugin(*rig.module);
    }
    std::string allReports() const {
        std::string all;
        for (const std::string& r : reports()) all += r + "\n";
        return all;
    }
    std::string exceptionRecord() { return GetSaverString("Exception").value_or("<none>"); }
    // The Probe plug-in loaded into the rig's module, and its view.
    std::unique_ptr<ProbeView> loadProbe(ModuleRig& rig);

    std::string folder;
    // Declared before the block, which is built from its address: members are initialised in the
    // order of declaration.
    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    SharedBlock block{blockBytes.data()};
};

// Loads first and makes the view second, since the view only finds a library already loaded. The
// checks here are EXPECTs because ASSERT cannot be used in a function that returns a value.
// Callers therefore assert the view before reading through it.
std::unique_ptr<ProbeView> PluginHost::loadProbe(ModuleRig& rig) {
    install("Probe.so");
    EXPECT_EQ(load(rig, "Probe.so"), 1) << allReports();
    auto probe = std::make_unique<ProbeView>(folder + "/Probe.so");
    EXPECT_TRUE(*probe);
    return probe;
}

// ---------------------------------------------------------------------------
// Loading and its failures
// ---------------------------------------------------------------------------

// Every way a load fails: the module keeps no operations and no library,
// and the report says which library and why.
TEST_F(PluginHost, LoadFailuresLeaveTheModuleWithoutOperationsAndSayWhy) {
    // A real library is the starting point, so that after the change of its two machine bytes
    // nothing but the processor is wrong with it.
    const std::string lines = readFile((buildFolder() / "plugins/Lines.so").string()).value_or("");
    ASSERT_FALSE(lines.empty());
    std::string arm = lines;
    // The field is 16 bits, little-endian: 183 goes in the low byte at offset 18 and 0 in the high
    // byte at 19.
    arm[18] = char(183); // e_machine: AArch64
    arm[19] = 0;
    std::string pe(0x200, '\0');
    pe.replace(0, 2, "MZ");
    // The DOS header keeps the offset of the PE header at 0x3C, so this points to 0x40, where the
    // signature goes next.
    pe[0x3C] = 0x40;
    // The length is given because the literal holds zero bytes and would otherwise end after "PE".
    // The last two bytes are the machine 0x8664, which is x86-64, so the file is refused for its
    // format and not for its processor.
    pe.replace(0x40, 6, std::string("PE\0\0\x64\x86", 6));

    write("Text.so", "this is no library\n");
    write("Empty.so", "");
    write("Arm.so", arm);
    write("Windows.so", pe);
    for (const char* built : {"Refuses.so", "NoRegisterCallbacks.so", "NoDoPreInitializeControls.so",
                              "NoDoPreInitialize.so", "NoDoInitialize.so", "NoDoDrawFrame.so", "NoDoClose.so",
                              "CrashRegisterCallbacks.so", "CrashDoPreInitializeControls.so"})
        install(built);
    install("Lines.so");
    ASSERT_TRUE(createFolders(folder + "/sub"));
    // The file really is there, so the refusal of "sub/Lines.so" below comes from the form of the
    // name and not from a missing file.
    install("Lines.so", "sub/Lines.so");

    struct Case {
        std::string name;
        // A part of the report, not the whole: the check is a search, which lets a case end where
        // the system's own words begin.
        std::string says;
    };
    const std::vector<Case> cases = {
        {"", "the module names no library"},
        {"../plugins/Lines.so", "a plug-in is named by a file name in the plug-in folder"},
        {"sub/Lines.so", "a plug-in is named by a file name in the plug-in folder"},
        {"sub\\Lines.so", "a plug-in is named by a file name in the plug-in folder"},
        {"..", "a plug-in is named by a file name in the plug-in folder"},
        {"C:Lines.so", "a plug-in is named by a file name in the plug-in folder"},
        {"*.so", "a plug-in is named by a file name in the plug-in folder"},
        {"Gone.so", "there is no such file in " + folder},
        {"Text.so", "it is not a library"},
        {"Empty.so", "it is not a library"},
        {"Windows.so", "it is a Windows library, not one of this system"},
        {"Arm.so", "it is built for AArch64 (64-bit ARM), not x86-64"},
        {"Refuses.so", "the system will not load it: "},
        {"NoRegisterCallbacks.so", "it does not export the entry point \"RegisterCallbacks\""},
        {"NoDoPreInitializeControls.so", "it does not export the entry point \"DoPreInitializeControls\""},
        {"NoDoPreInitialize.so", "it does not export the entry point \"DoPreInitialize\""},
        {"NoDoInitialize.so", "it does not export the entry point \"DoInitialize\""},
        {"NoDoDrawFrame.so", "it does not export the entry point \"DoDrawFrame\""},
        {"NoDoClose.so", "it does not export the entry point \"DoClose\""},
        {"CrashRegisterCallbacks.so", "failed in RegisterCallbacks: a segmentation fault"},
        {"CrashDoPreInitializeControls.so", "failed in DoPreInitializeControls: a segmentation fault"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count of one below belongs to this load alone.
        reports().clear();
        ModuleRig rig(kKindPlugIn, 16, 8);
        EXPECT_EQ(load(rig, c.name), 0) << c.name;
        const ModuleContext& m = *rig.module;
        EXPECT_FALSE(m.ops.draw || m.ops.defineControls || m.ops.allocate || m.ops.start || m.ops.free) << c.name;
        EXPECT_EQ(m.pluginLibrary, nullptr) << c.name;
        // Fatal, because the next lines read the first report and there must be one.
        ASSERT_EQ(reports().size(), 1u) << c.name << ": " << allReports();
        EXPECT_NE(reports()[0].find(c.says), std::string::npos) << c.name << ": " << reports()[0];
        // The name has to appear in quotes. For the case without a name this looks for an empty
        // pair of quotes.
        EXPECT_NE(reports()[0].find("\"" + c.name + "\""), std::string::npos) << reports()[0];
    }
    // The one of another processor the linker made, where clang could build it.
    if (fs::exists(buildFolder() / "test-plugins/Arm64.so")) {
        install("Arm64.so");
        reports().clear();
        ModuleRig rig(kKindPlugIn, 16, 8);
        EXPECT_EQ(load(rig, "Arm64.so"), 0);
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_NE(reports()[0].find("it is built for AArch64 (64-bit ARM), not x86-64"), std::string::npos)
            << reports()[0];
    }
    // The system's words for the library that will not load.
    ModuleRig rig(kKindPlugIn, 16, 8);
    reports().clear();
    load(rig, "Refuses.so");
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("lumioNoLibraryHasThis"), std::string::npos) << reports()[0];
    // A crash while loading is recorded as any fault of a plug-in.
    EXPECT_EQ(exceptionRecord(), "Orbiting.PlugIn");
}

TEST_F(PluginHost, ThePluginMayLackOnlyDoAbout) {
    install("NoDoAbout.so");
    install("Probe.so");
    // Two modules are loaded side by side, one without the entry point and one with it, so the
    // operation's absence can be told from its never being set.
    ModuleRig without(kKindPlugIn, 16, 8), with(kKindPlugIn, 16, 8);
    ASSERT_EQ(load(without, "NoDoAbout.so"), 1) << allReports();
    EXPECT_FALSE(without.module->ops.about);
    ASSERT_EQ(load(with, "Probe.so"), 1) << allReports();
    EXPECT_TRUE(with.module->ops.about);
    // Kept, but a whole run never calls it.
    ProbeView probe(folder + "/Probe.so");
    ASSERT_TRUE(probe);
    with.begin();
    with.run(2);
    with.end();
    // One letter for each entry point called. R and C stand there after the load, the two Ds match
    // the two frames of the run, and F comes last. A call of DoAbout would add to the text.
    EXPECT_STREQ(probe->calls, "RCASDDF");
    EXPECT_TRUE(reports().empty()) << allReports();
}

TEST_F(PluginHost, AStoredNameFindsItsLibraryAsWindowsWould) {
    install("Lines.so");
    // The letters' case does not matter, and ".dll" in either case is taken as ".so".
    for (const char* name : {"Lines.so", "LINES.SO", "lines.so", "Lines.dll", "LINES.DLL"}) {
        ModuleRig rig(kKindPlugIn, 16, 8);
        EXPECT_EQ(load(rig, name), 1) << name << ": " << allReports();
    }
    ModuleRig rig(kKindPlugIn, 16, 8);
    EXPECT_EQ(load(rig, "Lines.dat"), 0) << "only another system's library extension stands for ours";
}

// The display loaders call the loader for every PlugIn module; a failure
// fails the whole load, and the saver falls back to the sound display.
TEST_F(PluginHost, ADisplayWithAPluginThatDoesNotLoadDoesNotLoad) {
    install("Lines.so");
    // The loader is a process-wide hook that the display loaders call, so it is set before the
    // first display is loaded and taken out at the end of the test.
    setPluginLoader(loadPlugin);
    const std::string header = "[Header]\r\nMagic=1107313153\r\n";
    ASSERT_TRUE(writeFileAtomic(DisplayPath("Good"), header + "[PlugIn]\r\nUsed=1\r\nPluginPath=Lines.so\r\n"));
    // The Bezier module in front is sound, which shows that one plug-in that fails takes the whole
    // display with it.
    ASSERT_TRUE(writeFileAtomic(DisplayPath("Bad"), header + "[Bezier]\r\nUsed=1\r\n[PlugIn]\r\nUsed=1\r\n"
                                                             "PluginPath=Gone.so\r\n"));
    Display d;
    ASSERT_EQ(LoadDisplayFile("Good", d), 1) << allReports();
    ASSERT_NE(d.modules.first(kKindPlugIn), nullptr);
    EXPECT_TRUE(d.modules.first(kKindPlugIn)->ops.draw);
    EXPECT_EQ(LoadDisplayFile("Bad", d), 0);

    // Starting with the bad display active must change two things: the display in memory and the
    // stored active name. Otherwise the next start would meet the same failure.
    SetSaverString(kActiveValue, "Bad");
    Display started;
    StartDisplayStore(started);
    EXPECT_EQ(fieldText(started.currentDisplayName), kSoundDisplay);
    EXPECT_EQ(GetSaverString(kActiveValue), kSoundDisplay);
    EXPECT_NE(allReports().find("cannot load the plug-in \"Gone.so\": there is no such file"), std::string::npos)
        << allReports();
    setPluginLoader(nullptr);
}

TEST_F(PluginHost, TheFolderListsTheLibrariesThatLoadInTheFoldersOrder) {
    for (const char* built : {"Lines.so", "Orbits.so", "Probe.so", "NoDoClose.so", "CrashRegisterCallbacks.so",
                              "Refuses.so"})
        install(built);
    write("Text.so", "no library");
    write("README.txt", "not a plug-in's name");
    std::vector<std::string> expected;
    // The expected order is taken from the folder search and not written out, because the order in
    // which a folder gives its files is not fixed.
    for (const std::string& f : findFiles(folder, "*.so"))
        if (f == "Lines.so" || f == "Orbits.so" || f == "Probe.so") expected.push_back(f);
    // Makes sure the filter met all three, so an empty search cannot match an empty listing.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(listPlugins(), expected);
    EXPECT_TRUE(reports().empty()) << "the listing says nothing of those it leaves out: " << allReports();
    // CrashRegisterCallbacks.so was in the folder, yet listing leaves no fault record, unlike
    // loading it for a display.
    EXPECT_EQ(exceptionRecord(), "<none>");
}

// ---------------------------------------------------------------------------
// The callbacks
// ---------------------------------------------------------------------------

TEST_F(PluginHost, ControlsAreDefinedThroughTheHostAndSlotNineAndPastTheTableAreRefused) {
    ModuleRig rig(kKindPlugIn, 16, 8);
    const auto view = loadProbe(rig);
    ASSERT_TRUE(*view);
    ProbeView& probe = *view;
    EXPECT_STREQ(probe->calls, "RC") << "RegisterCallbacks once, then the controls";
    // The answers in the order of the slots tried: 0, 1 and 2 are taken, 9 belongs to the host, 32
    // and -1 lie outside the table, 31 is its last slot, and the final 0 is for the wrong context.
    const std::vector<int32_t> answers(probe->defineAnswers, probe->defineAnswers + 8);
    EXPECT_EQ(answers, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1, 0}))
        << "slots 0, 1, 2, 9, 32, -1, 31 and a context that is not being called";

    const ModuleContext& m = *rig.module;
    const ControlSlot& swing = m.control(0);
    EXPECT_TRUE(swing.defined);
    EXPECT_EQ(swing.nameText(), "Swing");
    EXPECT_EQ(swing.registrySlot, 0) << "stored under its own slot number";
    EXPECT_EQ(std::tuple(swing.absMin, swing.absMax, swing.rangeLo, swing.rangeHi, swing.value, swing.source,
                         swing.sense, swing.modulatable),
              std::tuple(0, 100, 10, 90, 50, kSourceOscillate, 10, 1));
    EXPECT_EQ(m.control(1).registrySlot, 1);
    // The plug-in's name is cut to 31 characters, the last being the "c" of the next word.
    EXPECT_EQ(m.control(31).nameText(), "A name longer than thirty-one c");
    EXPECT_FALSE(m.control(3).defined);
    // Slot 9 is the host's "Strength", whatever the plug-in asked for.
    const ControlSlot& strength = m.control(kStrengthSlot);
    EXPECT_EQ(strength.nameText(), "Strength");
    EXPECT_EQ(std::tuple(strength.registrySlot, strength.absMin, strength.absMax, strength.rangeLo, strength.rangeHi,
                         strength.value, strength.source, strength.sense, strength.modulatable),
              std::tuple(9, -10, 10, -10, 10, 1, kSourceSet, 10, 1));
    EXPECT_EQ(probe->paletteColour, 0x01002345u) << "PALETTEINDEX of the low 16 bits";

    // "Reset" runs the definer again: the plug-in's controls and "Strength" come back.
    rig.module->control(0).value = 77;
    rig.module->control(kStrengthSlot).value = 5;
    rig.module->ops.defineControls(*rig.module);
    EXPECT_EQ(m.control(0).value, 50);
    EXPECT_EQ(m.control(kStrengthSlot).value, 1);
}

// The plug-in's controls follow their sources as a built-in kind's do: the
// start draws "Random" and moves every moving source once; each evaluation
// advances the oscillator.
TEST_F(PluginHost, ControlsFollowTheirSourcesThroughTheCallbacks) {
    ModuleRig rig(kKindPlugIn, 16, 8);
    const auto view = loadProbe(rig);
    ASSERT_TRUE(*view);
    ProbeView& probe = *view;
    // Copied after the load and before the start, while both have the same phase. From here each
    // call of next() must pair with one evaluation by the plug-in: one at the start, then two as
    // integers and one as a float in the draw. One call too many or too few puts all later
    // comparisons out of step.
    ControlSlot twin = rig.module->control(0); // the same slot, evaluated alongside
    const auto next = [&] { return evaluateSource(twin.source, twin.oscPhase, twin.sense, twin.rangeLo, twin.rangeHi); };

    rig.begin(7);
    EXPECT_EQ(probe->refreshAnswer, 1);
    EXPECT_GE(probe->diceAfterRefresh, 200);
    EXPECT_LE(probe->diceAfterRefresh, 300);
    EXPECT_EQ(probe->swingAfterRefresh, ftol(next()));

    ASSERT_EQ(rig.draw(), 0);
    // Only the oscillator counts as live during a draw; the "Random" control was settled at the
    // start.
    EXPECT_EQ(probe->swingLive, 1);
    EXPECT_EQ(probe->diceLive, 0);
    // The two are evaluated from left to right, each declarator being complete before the next, so
    // they follow the order of the plug-in's own two evaluations.
    const int32_t first = ftol(next()), second = ftol(next());
    EXPECT_EQ(probe->swing[0], first);
    EXPECT_EQ(probe->swing[1], second) << "a second evaluation in one draw advances the oscillator again";
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(probe->swingFloat, next());
    // Equal phases at the end show that the draw made no evaluation beyond those paired above.
    EXPECT_FLOAT_EQ(rig.module->control(0).oscPhase, twin.oscPhase);
    EXPECT_EQ(probe->fixedValue, -3);
    EXPECT_EQ(probe->outsideSlot, 0);
    EXPECT_EQ(probe->otherContext, 0) << "a context that is not being called is refused";
    EXPECT_EQ(std::tuple(probe->width, probe->height, probe->hasDC, probe->running), std::tuple(16, 8, 1, 1));

    // Its drawing is in the frame, in palette indices.
    EXPECT_EQ(rig.frame.at(1, 1), 17) << "PALETTEINDEX(7)";
    // PALETTEINDEX(i) is stored as 10 + i, so 210 is entry 200. The line covers x from 0 to 3.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rig.frame.at(x, 0), 210) << x;
    EXPECT_EQ(rig.frame.at(4, 0), 0) << "a one-pixel pen leaves out the line's end";

    // Written straight into the plug-in's own results, which works because the view points at the
    // copy the host calls.
    probe->skipDraws = 1;
    EXPECT_EQ(rig.draw(), kDrawWindowClosed) << "DoDrawFrame's 42 reaches the display loop";
    rig.running.store(0);
    rig.draw();
    EXPECT_EQ(probe->running, 0) << "hostRunning is the display loop's flag";
}

// ---------------------------------------------------------------------------
// Faults inside a call
// ---------------------------------------------------------------------------

TEST_F(PluginHost, APluginThatFaultsIsStoppedAndRecorded) {
    struct Case {
        std::string library;
        std::string entry;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"CrashDoInitialize.so", "DoInitialize", "a segmentation fault"},
        {"CrashDoDrawFrame.so", "DoDrawFrame", "a segmentation fault"},
        {"CrashDoClose.so", "DoClose", "a segmentation fault"},
        {"Throws.so", "DoDrawFrame", "a C++ exception it did not catch"},
    };
    for (const Case& c : cases) {
        install(c.library);
        // The cases all expect the same record, so one left over from the case before would hide a
        // record that was not made.
        SetSaverString("Exception", "");
        reports().clear();
        ModuleRig rig(kKindPlugIn, 16, 8);
        ASSERT_EQ(load(rig, c.library), 1) << allReports();
        rig.begin();
        // The draws after the fault must neither call the plug-in again nor report again, which
        // the single report below proves.
        for (int k = 0; k < 5; ++k) rig.draw();
        // The case of CrashDoClose.so has its fault only here, after five draws that went well.
        rig.module->ops.free(*rig.module);
        EXPECT_FALSE(rig.module->ops.draw) << c.library << ": the module has no operations from the fault on";
        ASSERT_EQ(reports().size(), 1u) << c.library << ": " << allReports();
        EXPECT_NE(reports()[0].find("the plug-in \"" + c.library + "\" (PlugIn) failed in " + c.entry + ": " + c.fault),
                  std::string::npos)
            << reports()[0];
        EXPECT_EQ(exceptionRecord(), "Orbiting.PlugIn") << c.library;
    }
}

TEST_F(PluginHost, AFaultInADrawLeavesWhatItDrewBeforeAndTheDisplayGoesOn) {
    install("CrashDoDrawFrame.so");
    install("Lines.so");
    setPluginLoader(loadPlugin);
    ASSERT_TRUE(writeFileAtomic(DisplayPath("Crashing"), "[Header]\r\nMagic=1107313153\r\n"
                                                         "[PlugIn]\r\nUsed=1\r\nPluginPath=CrashDoDrawFrame.so\r\n"
                                                         "[PlugIn1]\r\nUsed=1\r\nPluginPath=Lines.so\r\n"));
    // Nothing else in the test tells the link which display to take, so the name is stored before
    // the link is made.
    SetSaverString(kActiveValue, "Crashing");
    Display display;
    StoreLink link(display);
    std::set<int> litAfterTheFault;
    const int64_t frames = renderFrames(link, {64, 48, 30, 1, 1}, [&](uint32_t n, const gfx::Surface& s, auto&) {
        if (n == 2) {
            // Entries 1 and 2 of the palette, stored as 10 + 1 and 10 + 2. They are still in the
            // frame although the plug-in faults later.
            EXPECT_EQ(std::tuple(s.at(1, 0), s.at(2, 0)), std::tuple(11, 12)) << "its first two draws";
        }
        int lit = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) lit += s.at(x, y) != 0;
        // Collects the different counts of lit pixels from the fourth frame on. A picture that had
        // stopped would give a single count, so more than five shows it is still changing.
        if (n > 3) litAfterTheFault.insert(lit);
        return true;
    });
    EXPECT_EQ(frames, 30);
    EXPECT_GT(litAfterTheFault.size(), 5u) << "Lines goes on drawing after the other plug-in faulted";
    // The record carries the name of the display being shown, not the fixture's "Orbiting", and
    // the section of the module that faulted.
    EXPECT_EQ(exceptionRecord(), "Crashing.PlugIn");
    setPluginLoader(nullptr);
}

// ---------------------------------------------------------------------------
// The samples
// ---------------------------------------------------------------------------

// Both samples draw in a headless render (what `lumio render` runs), in the
// animated palette indices only.
TEST_F(PluginHost, TheSamplesDrawInPaletteIndices) {
    install("Lines.so");
    install("Orbits.so");
    setPluginLoader(loadPlugin);
    for (const char* sample : {"Lines.so", "Orbits.so"}) {
        const std::string name = std::string("Sample ") + sample;
        ASSERT_TRUE(writeFileAtomic(DisplayPath(name), std::string("[Header]\r\nMagic=1107313153\r\n[PlugIn]\r\n"
                                                                   "Used=1\r\nPluginPath=") +
                                                           sample + "\r\n"));
        SetSaverString(kActiveValue, name);
        Display display;
        StoreLink link(display);
        int lit = 0, outside = 0;
        std::set<uint8_t> values;
        renderFrames(link, {160, 120, 200, 1, 1}, [&](uint32_t n, const gfx::Surface& s, auto&) {
            // Only the last of the 200 frames is looked at, when the samples have had time to
            // build up a picture.
            if (n < 200) return true;
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x) {
                    const uint8_t v = s.at(x, y);
                    // Value 0 is the black background and counts neither as lit nor as outside.
                    if (v == 0) continue;
                    ++lit;
                    values.insert(v);
                    // The 236 palette entries are stored as 10 to 245. What lies below or above is
                    // a static colour, so a plug-in drawing in plain RGB red, value 249, would be
                    // caught here.
                    outside += v < 10 || v > 245;
                }
            return true;
        });
        // Out of 19200 pixels, about one in twenty-four.
        EXPECT_GT(lit, 800) << sample;
        EXPECT_GT(values.size(), 50u) << sample << ": many palette entries";
        EXPECT_EQ(outside, 0) << sample << ": nothing but palette indices";
        EXPECT_TRUE(reports().empty()) << allReports();
    }
    setPluginLoader(nullptr);
}

// Orbits' controls: several, some moving; its "Speed" and "Radius" are
// evaluated every draw, so the picture differs from one with them fixed.
TEST_F(PluginHost, OrbitsDefinesAndModulatesItsControls) {
    install("Orbits.so");
    ModuleRig rig(kKindPlugIn, 96, 72);
    ASSERT_EQ(load(rig, "Orbits.so"), 1) << allReports();
    std::vector<std::string> names;
    // The table is walked in slot order, so "Strength" in slot 9 comes after the plug-in's own
    // six.
    for (const ControlSlot& c : rig.module->controls)
        if (c.defined) names.emplace_back(c.nameText());
    EXPECT_EQ(names, (std::vector<std::string>{"Bodies", "Speed", "Radius", "Size", "Colour Step", "Outline",
                                               "Strength"}));
    // Each picture comes from a fresh module with the same start value and the same 40 frames, so
    // the sources of the two controls are all that differs.
    const auto picture = [&](bool moving) {
        ModuleRig r(kKindPlugIn, 96, 72);
        EXPECT_EQ(load(r, "Orbits.so"), 1);
        // Slots 1 and 2 are "Speed" and "Radius". They are held before the start, so neither moves
        // even once.
        if (!moving) r.source(1, kSourceSet).source(2, kSourceSet);
        r.begin(3);
        r.run(40);
        return r.pixels();
    };
    const float before = rig.module->control(1).oscPhase;
    rig.begin(3);
    rig.run(10);
    EXPECT_NE(rig.module->control(1).oscPhase, before) << "\"Speed\" is evaluated as it runs";
    EXPECT_NE(picture(true), picture(false));
}

} // namespace
} // namespace lumio
