// The installation and its removal over a system in memory: what is made,
// what a failure or a cancel leaves (nothing), and what UnInstall takes
// (everything made, nothing else, and what was replaced put back).
#include <gtest/gtest.h>

#include "setup/install_steps.h"
#include "setup/removal.h"
#include "tests/setup/memory_system.h"

namespace lumio::setup {
namespace {

using test::MemorySystem;

// Takes the place of the wizard's side of an installation: it keeps the status texts, the requests
// to close old versions and the command lines to start, in the order they came, so that a test can
// read them after install(). The hooks with empty bodies leave no trace.
struct RecordingHooks : InstallHooks {
    std::vector<std::string> statuses;
    int closeAsked = 0;
    std::vector<std::string> started;
    void status(std::string_view text, int32_t) override { statuses.emplace_back(text); }
    void askToCloseOldVersions() override { ++closeAsked; }
    void upgradeStoredDisplays(const std::string&) override {}
    // A fixed answer, so that what an installation stores does not depend on the machine the test
    // runs on.
    int32_t measureSpeed() override { return 6; }
    void screenSaverActivated() override {}
    void chooseDefaultVideoMode() override {}
    void associationsChanged() override {}
    // Nothing is started. The whole command line is kept, so quoting and switches can be compared
    // exactly.
    void startProgram(const std::string& commandLine) override { started.push_back(commandLine); }
};

// Every test gets its own system, hooks and choices, since gtest builds a new fixture object for
// each. A test changes choices or sys first and then calls install(), which reads them at that
// moment.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own name as content, so a copy made under another name still shows
        // its source: LUMIO.SCR with the text "Setup.EXE" is a copy of Setup.EXE.
        for (const char* f : {"Setup.EXE", "UnInstall.EXE", "ReadMe.TXT", "License.TXT", "[D] Bezier.LUM", "[D] Plasma.LUM"})
            sys.putFile(std::string("C:\\Setup\\") + f, f);
        // What the user had before: another saver chosen, a .PAL owner.
        sys.setValue(Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE", RegData::text("C:\\Windows\\other.scr"));
        // A saver is named but switched off. Both values and the SYSTEM.INI entry differ from what
        // an installation writes, so a removal that forgets one of them shows up in the snapshot.
        sys.setValue(Hive::CurrentUser, "Control Panel\\Desktop", "ScreenSaveActive", RegData::text("0"));
        sys.setProfileString("C:\\Windows\\SYSTEM.INI", "boot", "SCRNSAVE.EXE", "other.scr");
        choices.installDir = "C:\\Program Files\\Lumio";
        // Designated initializers have to follow the order in which InstallPlaces declares its
        // members.
        places = {.sourceDir = "C:\\Setup", .setupFile = "C:\\Setup\\Setup.EXE", .systemDir = "C:\\Windows\\System32",
                  .windowsDir = "C:\\Windows", .programsDir = "C:\\Users\\me\\Programs",
                  .desktopDir = "C:\\Users\\me\\Desktop", .startupDir = "C:\\Users\\me\\Startup"};
        // Filled by position, so the order here must match the members of RemovalPlaces. All the
        // paths are strings, and a swapped pair would still compile.
        removalPlaces = {places.systemDir, places.windowsDir, places.programsDir, places.desktopDir, places.startupDir};
    }
    // Each call makes a new Installer over the same sys. A second install() in one test therefore
    // learns of the first only through what that one left in sys, as a second run of Setup would.
    InstallResult install() {
        Installer in(sys);
        return runInstallation(in, choices, places, hooks);
    }
    // Gives "(none)" for a missing key as well as a missing value, which keeps both apart from a
    // value that is there but empty.
    std::string value(Hive h, const std::string& key, const std::string& name) {
        const auto v = sys.getValue(h, key, name);
        return v ? v->asText() : "(none)";
    }
    // Plans from the state of sys at this moment and carries the plan out at once. The final true
    // answers "Yes" to the launcher question; tests that need the plan itself or a "No" call
    // planRemoval and carryOut themselves.
    RemovalResult uninstall() {
        const RemovalPlan plan = planRemoval(sys, removalPlaces);
        return carryOut(sys, plan, true);
    }

    MemorySystem sys;
    RecordingHooks hooks;
    InstallChoices choices;
    InstallPlaces places;
    RemovalPlaces removalPlaces;
};

TEST_F(InstallTest, MachineInstallPlacesTheSaverAndRegistersIt) {
    ASSERT_TRUE(install().ok);
    // The saver and Lumio.EXE both carry the text "Setup.EXE": the setup program itself is what
    // gets installed, under two names.
    EXPECT_EQ(sys.fileText("C:\\Windows\\System32\\LUMIO.SCR"), "Setup.EXE");
    EXPECT_EQ(sys.fileText("C:\\Program Files\\Lumio\\Lumio.EXE"), "Setup.EXE");
    EXPECT_TRUE(sys.fileExists("C:\\Program Files\\Lumio\\UnInstall.EXE"));
    EXPECT_TRUE(sys.fileExists("C:\\Program Files\\Lumio\\Settings\\[D] Bezier.LUM"));
    EXPECT_TRUE(sys.folderExists("C:\\Program Files\\Lumio\\PlugIns"));
    const std::string saver = "C:\\Windows\\System32\\LUMIO.SCR";
    EXPECT_EQ(value(Hive::LocalMachine, "Software\\Classes\\.LUM", ""), "Lumio");
    EXPECT_EQ(value(Hive::LocalMachine, "Software\\Classes\\Lumio\\shell\\open\\command", ""), saver + " /S %1");
    EXPECT_EQ(value(Hive::LocalMachine, "Software\\Classes\\Lumio\\DefaultIcon", ""), saver + ",1");
    const std::string entry(kUninstallKey);
    EXPECT_EQ(value(Hive::LocalMachine, entry, "DisplayName"), "The Iridescent Screen Saver");
    EXPECT_EQ(value(Hive::LocalMachine, entry, "UninstallString"), "\"C:\\Program Files\\Lumio\\UnInstall.EXE\"");
    EXPECT_EQ(value(Hive::LocalMachine, entry, "DisplayVersion"), "Lumio v2000.1101");
    // Compared as RegData and not through value(), so the expected value is a number. A missing
    // value is an empty optional and fails the comparison too.
    EXPECT_EQ(sys.getValue(Hive::CurrentUser, "Software\\Lumio", "StructVer"), RegData::number(14));
    EXPECT_EQ(sys.getValue(Hive::CurrentUser, "Software\\Lumio", "Current Version"), RegData::number(2000));
    EXPECT_EQ(sys.getValue(Hive::CurrentUser, "Software\\Lumio", "Build"), RegData::number(1101));
    EXPECT_EQ(value(Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"), saver);
    // The saver has to be named in SYSTEM.INI as well as under the Desktop key; SetUp put
    // "other.scr" there.
    EXPECT_EQ(sys.getProfileString("C:\\Windows\\SYSTEM.INI", "boot", "SCRNSAVE.EXE"), saver);
    EXPECT_EQ(value(Hive::CurrentUser, std::string(kSaverKey), "LumioSav"), "C:\\Program Files\\Lumio\\Settings");
    EXPECT_TRUE(sys.fileExists("C:\\Users\\me\\Programs\\The Iridescent Screen Saver\\UnInstall.LNK"));
    EXPECT_TRUE(sys.fileExists("C:\\Users\\me\\Desktop\\Lumio SS - Configure.LNK"));
    EXPECT_EQ(hooks.statuses.back(), "Installation complete.");
    // The distribution carries no optional installers: none is started.
    EXPECT_TRUE(hooks.started.empty());
}

TEST_F(InstallTest, UserInstallStaysInTheProfileAndTheUsersKeys) {
    // An account without machine rights: writes to LocalMachine fail, and nothing can be made in
    // the two Windows folders. Any step that still went there would be refused.
    sys.machineHiveDenied = true;
    sys.readOnlyFolders.insert("c:\\windows\\system32");
    // Both folders have to be listed, because the read-only check looks at the exact folder and
    // not at those above it.
    sys.readOnlyFolders.insert("c:\\windows");
    choices.scope = Scope::User;
    choices.installDir = "C:\\Users\\me\\Lumio";
    // The memory system starts with C:\Users\me\Programs but without its parents, and createFolder
    // makes one level at a time, so the parents are made here from the top down.
    sys.createFolder("C:\\Users");
    sys.createFolder("C:\\Users\\me");
    // Taken after the two folders are made, so they count as the user's own and must outlive the
    // removal.
    const std::string machineBefore = sys.snapshot();
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(sys.fileExists("C:\\Users\\me\\Lumio\\LUMIO.SCR"));
    EXPECT_EQ(value(Hive::CurrentUser, "Software\\Classes\\.LUM", ""), "Lumio");
    EXPECT_EQ(value(Hive::CurrentUser, std::string(kUninstallKey), "DisplayIcon"), "C:\\Users\\me\\Lumio\\LUMIO.SCR,1");
    EXPECT_EQ(value(Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"), "C:\\Users\\me\\Lumio\\LUMIO.SCR");
    EXPECT_FALSE(sys.keyExists(Hive::LocalMachine, std::string(kUninstallKey)));
    // The memory system does not refuse profile writes in a read-only folder, so the old entry
    // shows that a user installation does not write this one at all.
    EXPECT_EQ(sys.getProfileString("C:\\Windows\\SYSTEM.INI", "boot", "SCRNSAVE.EXE"), "other.scr");
    const RemovalPlan plan = planRemoval(sys, removalPlaces);
    // Everything was made in the profile and the user's hive, so the removal has to manage without
    // machine rights too; machineHiveDenied is still set when the plan is carried out.
    EXPECT_FALSE(plan.needsMachineRights());
    carryOut(sys, plan, true);
    EXPECT_EQ(sys.snapshot(), machineBefore);
}

TEST_F(InstallTest, UninstallPutsEverythingBackAndASecondRunFindsNothing) {
    // The snapshot holds every folder, file content, key, value and profile entry, so one
    // comparison covers both things left over and old values not put back.
    const std::string before = sys.snapshot();
    ASSERT_TRUE(install().ok);
    EXPECT_TRUE(leftBehindText(uninstall()).empty());
    EXPECT_EQ(sys.snapshot(), before);
    // The plan comes out empty only if no trace is left that planRemoval would act on.
    EXPECT_TRUE(planRemoval(sys, removalPlaces).steps.empty());
}

TEST_F(InstallTest, WhatTheSaverMadeGoesTooButNotThePalettesOfAnotherProgram) {
    const std::string before = sys.snapshot();
    ASSERT_TRUE(install().ok);
    // The saver's own: a capture folder value, version values, its displays.
    sys.createFolder("C:\\Program Files\\Lumio\\Screen Shots");
    // The capture folder was made after the installation; this value is what ties it to the saver.
    sys.setValue(Hive::CurrentUser, std::string(kSaverKey), "Capture", RegData::text("C:\\Program Files\\Lumio\\Screen Shots"));
    // No installation step placed this display, yet it must go along with the settings folder.
    sys.putFile("C:\\Program Files\\Lumio\\Settings\\Mine.LUM");
    EXPECT_TRUE(leftBehindText(uninstall()).empty());
    EXPECT_EQ(sys.snapshot(), before);

    // Another program's .PAL stays; one that shows our icon goes.
    sys.createKey(Hive::CurrentUser, "Software\\Classes\\.PAL");
    // createKey needs the parent to exist, hence .PAL first and DefaultIcon after it.
    sys.createKey(Hive::CurrentUser, "Software\\Classes\\.PAL\\DefaultIcon");
    sys.setValue(Hive::CurrentUser, "Software\\Classes\\.PAL\\DefaultIcon", "", RegData::text("C:\\Paint\\paint.exe,2"));
    EXPECT_TRUE(planRemoval(sys, removalPlaces).steps.empty());
    // The folder C:\X was never installed to, so the match must rest on the file name LUMIO.SCR
    // and not on the path of an installation.
    sys.setValue(Hive::CurrentUser, "Software\\Classes\\.PAL\\DefaultIcon", "", RegData::text("C:\\X\\LUMIO.SCR,3"));
    uninstall();
    // deleteKey refuses a key that still has subkeys, so the removal must take DefaultIcon before
    // .PAL.
    EXPECT_FALSE(sys.keyExists(Hive::CurrentUser, "Software\\Classes\\.PAL"));
}

TEST_F(InstallTest, AFolderWithTheUsersOwnFilesIsKeptAndNamed) {
    ASSERT_TRUE(install().ok);
    sys.createFolder("C:\\Program Files\\Lumio\\Screen Shots");
    sys.setValue(Hive::CurrentUser, std::string(kSaverKey), "Capture", RegData::text("C:\\Program Files\\Lumio\\Screen Shots"));
    // Neither Setup nor the fixture's saver data accounts for this file, so its folder cannot be
    // emptied and must be reported.
    sys.putFile("C:\\Program Files\\Lumio\\Screen Shots\\holiday.jpg");
    const RemovalResult result = uninstall();
    const auto& kept = result.kept;
    ASSERT_EQ(kept.size(), 2u); // the capture folder and the installation folder holding it
    EXPECT_EQ(kept[0].folder, "C:\\Program Files\\Lumio\\Screen Shots");
    EXPECT_EQ(kept[0].foreign, std::vector<std::string>{"holiday.jpg"});
    // A folder kept on purpose is listed in kept and does not count as a removal that failed.
    EXPECT_TRUE(result.notRemoved.empty());
    EXPECT_NE(leftBehindText(result).find("holiday.jpg"), std::string::npos);
    EXPECT_TRUE(sys.fileExists("C:\\Program Files\\Lumio\\Screen Shots\\holiday.jpg"));
    // The kept folders do not stop the rest: files installed beside and outside them are still
    // removed.
    EXPECT_FALSE(sys.fileExists("C:\\Program Files\\Lumio\\UnInstall.EXE"));
    EXPECT_FALSE(sys.fileExists("C:\\Windows\\System32\\LUMIO.SCR"));
}

TEST_F(InstallTest, ASaverHeldByARunningSaverIsNamedAndASecondRunTakesIt) {
    ASSERT_TRUE(install().ok);
    // deleteFile now answers Fault::InUse for the saver, while everything around it can still be
    // deleted.
    sys.inUse.insert("c:\\windows\\system32\\lumio.scr");
    const RemovalResult result = uninstall();
    ASSERT_EQ(result.notRemoved.size(), 1u);
    EXPECT_TRUE(sameText(result.notRemoved[0], "C:\\Windows\\System32\\LUMIO.SCR"));
    EXPECT_TRUE(result.kept.empty());
    EXPECT_NE(leftBehindText(result).find("may be in use"), std::string::npos);
    // Closed, it goes with the next run; nothing else is left to do then.
    sys.inUse.clear();
    const RemovalPlan again = planRemoval(sys, removalPlaces);
    // Exactly one step shows both that the first run finished all its other work and that the
    // saver file left alone is still found.
    ASSERT_EQ(again.steps.size(), 1u);
    EXPECT_TRUE(sameText(again.steps[0].path, "C:\\Windows\\System32\\LUMIO.SCR"));
    EXPECT_TRUE(leftBehindText(carryOut(sys, again, true)).empty());
}

// One way for an installation to fail, with what must be seen afterwards.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores, as gtest requires.
    const char* name;
    // A plain function pointer, so only lambdas without captures fit.
    void (*arrange)(MemorySystem&);
    // A part of the message, not all of it; the match is on a substring.
    const char* says;
    // How often the user must have been asked to close old versions: once in the two cases where
    // LUMIO.SCR itself cannot be written, and not at all in the others, which fail for a different
    // reason.
    int closeAsked;
};

class InstallFailureTest : public InstallTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, LeavesNothingInstalledAndSaysWhy) {
    GetParam().arrange(sys);
    // Taken after arrange, so files and folders a case adds belong to the state to be restored.
    // The fault settings are not part of the snapshot.
    const std::string before = sys.snapshot();
    const InstallResult r = install();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(GetParam().says), std::string::npos) << r.message;
    EXPECT_EQ(hooks.closeAsked, GetParam().closeAsked);
    EXPECT_EQ(sys.snapshot(), before);
}

// The cases differ in how far the installation gets before it fails. A read-only parent stops it
// at the first folder, while an unwritable install.log lets the copies into the same folder
// succeed, since only writeFile looks at that set; the rollback then has real work to do.
INSTANTIATE_TEST_SUITE_P(
    Faults, InstallFailureTest,
    ::testing::Values(
        FailureCase{"ReadOnlyParent", [](MemorySystem& s) { s.readOnlyFolders.insert("c:\\program files"); },
                    "cannot be created: it may not be written", 0},
        FailureCase{"ReadOnlyInstallFolder",
                    [](MemorySystem& s) {
                        // With the folder already there, the failure comes from the first file
                        // written into it and not from making the folder.
                        s.createFolder("C:\\Program Files\\Lumio");
                        s.readOnlyFolders.insert("c:\\program files\\lumio");
                    },
                    "UnInstall.EXE cannot be written: it may not be written", 0},
        FailureCase{"SaverHeldByARunningSaver",
                    [](MemorySystem& s) {
                        // The old content is part of the snapshot, so the held saver must still
                        // read "old" after the failure.
                        s.putFile("C:\\Windows\\System32\\LUMIO.SCR", "old");
                        s.inUse.insert("c:\\windows\\system32\\lumio.scr");
                    },
                    "LUMIO.SCR cannot be written: it is in use", 1},
        FailureCase{"SystemFolderRefused", [](MemorySystem& s) { s.readOnlyFolders.insert("c:\\windows\\system32"); },
                    "LUMIO.SCR cannot be written", 1},
        FailureCase{"MachineKeysRefused", [](MemorySystem& s) { s.machineHiveDenied = true; },
                    "uninstall information cannot be written", 0},
        FailureCase{"DiskFull", [](MemorySystem& s) { s.diskFull = true; }, "the disk is full", 0},
        FailureCase{"RecordNotWritable",
                    [](MemorySystem& s) { s.unwritable.insert("c:\\program files\\lumio\\install.log"); },
                    "The record of the installation cannot be written", 0},
        FailureCase{"NoUninstallerInTheDistribution", [](MemorySystem& s) { s.deleteFile("C:\\Setup\\UnInstall.EXE"); },
                    "UnInstall.EXE is missing from the folder Setup runs from (C:\\Setup)", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallTest, AFailedUpgradePutsBackTheEarlierRelease) {
    ASSERT_TRUE(install().ok);
    // Other content than the first installation copied, so a file already replaced and not put
    // back would change the snapshot.
    sys.putFile("C:\\Setup\\Setup.EXE", "new release");
    const std::string installed = sys.snapshot();
    // Set only now, because the first installation needed to write there.
    sys.readOnlyFolders.insert("c:\\program files\\lumio");
    EXPECT_FALSE(install().ok);
    EXPECT_EQ(sys.snapshot(), installed);
}

TEST_F(InstallTest, AReinstallKeepsWhatWasThereBeforeTheFirst) {
    const std::string before = sys.snapshot();
    ASSERT_TRUE(install().ok);
    // The second installation finds our own saver chosen and our own files in place. It must not
    // take those for the user's earlier state, or the removal would bring back LUMIO.SCR where
    // "other.scr" belongs.
    sys.putFile("C:\\Setup\\Setup.EXE", "new release");
    choices.addSavedLinkToDesktop = true;
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(sys.fileText("C:\\Windows\\System32\\LUMIO.SCR"), "new release");
    // No backup copy of the replaced saver may stay behind in the system folder.
    EXPECT_FALSE(sys.fileExists("C:\\Windows\\System32\\LUMIO.SCR.lumio-old"));
    uninstall();
    // The test itself changed the source file, which the snapshot includes, so it is set back
    // before comparing.
    sys.putFile("C:\\Setup\\Setup.EXE", "Setup.EXE");
    EXPECT_EQ(sys.snapshot(), before);
}

TEST_F(InstallTest, TheUsersDisplaysAreNeitherReplacedNorDeleted) {
    sys.createFolder("C:\\Program Files\\Lumio");
    sys.putFile("C:\\Program Files\\Lumio\\Old.LUM", "older release's file");
    // A display of a preset's name that the user changed, and one in the registry.
    sys.createFolder("C:\\Keep");
    sys.putFile("C:\\Keep\\[D] Bezier.LUM", "mine");
    sys.createKey(Hive::CurrentUser, std::string(kSaverKey));
    // LumioSav already names a display folder, so the presets and older displays have to go to
    // C:\Keep and not to the default Settings folder.
    sys.setValue(Hive::CurrentUser, std::string(kSaverKey), "LumioSav", RegData::text("C:\\Keep"));
    sys.createKey(Hive::CurrentUser, std::string(kSaverKey) + "\\Saved");
    // This display exists only as a key. Its name alone must keep the preset [D] Plasma.LUM from
    // being placed in C:\Keep.
    sys.createKey(Hive::CurrentUser, std::string(kSaverKey) + "\\Saved\\[D] Plasma");
    ASSERT_TRUE(install().ok);
    EXPECT_EQ(sys.fileText("C:\\Keep\\[D] Bezier.LUM"), "mine");
    EXPECT_FALSE(sys.fileExists("C:\\Keep\\[D] Plasma.LUM"));
    EXPECT_TRUE(sys.keyExists(Hive::CurrentUser, std::string(kSaverKey) + "\\Saved\\[D] Plasma"));
    // The older release kept this display in the installation folder; it has to arrive in the
    // chosen one with its content unchanged.
    EXPECT_EQ(sys.fileText("C:\\Keep\\Old.LUM"), "older release's file");
}

TEST_F(InstallTest, ACheckedFolderIsUndoneWhenTheWizardIsCancelled) {
    const std::string before = sys.snapshot();
    Installer in(sys);
    // An empty text means the folder can be used. Two levels are missing here, and checkFolder
    // leaves both in place, recorded in the Installer so that rollback() can take them away again.
    EXPECT_EQ(checkFolder(in, "C:\\Program Files\\Corvane\\Lumio"), "");
    EXPECT_TRUE(sys.folderExists("C:\\Program Files\\Corvane\\Lumio"));
    in.rollback();
    EXPECT_EQ(sys.snapshot(), before);

    sys.readOnlyFolders.insert("c:\\program files");
    EXPECT_NE(checkFolder(in, "C:\\Program Files\\Lumio").find("cannot be created"), std::string::npos);
    sys.readOnlyFolders.clear();
    sys.createFolder("C:\\RO");
    // This folder exists but refuses files, which needs another message than a folder that cannot
    // be made.
    sys.readOnlyFolders.insert("c:\\ro");
    EXPECT_NE(checkFolder(in, "C:\\RO").find("Files cannot be written"), std::string::npos);
    // There is no Q: in the memory system, so making the folder fails for want of a parent, not
    // for want of rights.
    EXPECT_NE(checkFolder(in, "Q:\\Nowhere").find("cannot be created"), std::string::npos);
}

TEST_F(InstallTest, OptionalInstallersRunOnlyWhenTheDistributionHasThem) {
    sys.putFile("C:\\Setup\\AurPro.EXE");
    sys.putFile("C:\\Setup\\Launcher.EXE");
    choices.companionDir = "C:\\Program Files\\AuralisPro";
    // Each false adds a switch to the expected command line: /nodefcd for this one and /nodefmed
    // for the next.
    choices.companionDefaultCd = false;
    choices.companionDefaultMedia = false;
    ASSERT_TRUE(install().ok);
    // The vectors compare in order: the launcher starts first, from its installed copy, then the
    // other installer straight from the source folder.
    EXPECT_EQ(hooks.started, (std::vector<std::string>{
                                 "\"C:\\Program Files\\Lumio\\Launcher.EXE\"",
                                 "\"C:\\Setup\\AurPro.EXE\" /install /nodefmed /nodefcd /target \"C:\\Program Files\\AuralisPro\""}));
    EXPECT_TRUE(sys.fileExists("C:\\Users\\me\\Startup\\Launcher.LNK"));
    const RemovalPlan plan = planRemoval(sys, removalPlaces);
    EXPECT_TRUE(plan.hasLauncher());
    carryOut(sys, plan, false); // "No" to the launcher question
    EXPECT_TRUE(sys.fileExists("C:\\Users\\me\\Startup\\Launcher.LNK"));
}

TEST_F(InstallTest, AnEarlierReleaseWithoutARecordIsRemovedByItsNames) {
    sys.createKey(Hive::CurrentUser, std::string(kSaverKey));
    sys.createFolder("C:\\Lumio");
    for (const char* f : {"C:\\Lumio\\Lumio.EXE", "C:\\Lumio\\A.LUM", "C:\\Windows\\BEZ_32.SCR", "C:\\Windows\\System32\\Lumio.SCR"})
        sys.putFile(f);
    // The only pointer to C:\Lumio: there is no record of an installation, so the removal has to
    // go by this value and by known file names.
    sys.setValue(Hive::CurrentUser, std::string(kSaverKey), "LumioDir", RegData::text("C:\\Lumio"));
    sys.setValue(Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE", RegData::text("C:\\WINDOWS\\SYSTEM32\\LUMIO.SCR"));
    // The path differs from the registry's and no such file exists, so the entry must be
    // recognised by the saver's file name.
    sys.setProfileString("C:\\Windows\\SYSTEM.INI", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\LUMIO.SCR");
    EXPECT_TRUE(leftBehindText(uninstall()).empty());
    for (const char* f : {"C:\\Lumio\\Lumio.EXE", "C:\\Windows\\BEZ_32.SCR", "C:\\Windows\\System32\\Lumio.SCR"})
        EXPECT_FALSE(sys.fileExists(f)) << f;
    // removeFolder refuses a folder with entries, so A.LUM must be gone as well.
    EXPECT_FALSE(sys.folderExists("C:\\Lumio"));
    EXPECT_FALSE(sys.keyExists(Hive::CurrentUser, std::string(kSaverKey)));
    // Nothing tells which saver was chosen earlier, so the value is deleted. "(none)" is the
    // answer of value() for a missing value, while "(None)" below is text the removal writes into
    // SYSTEM.INI.
    EXPECT_EQ(value(Hive::CurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"), "(none)");
    EXPECT_EQ(sys.getProfileString("C:\\Windows\\SYSTEM.INI", "boot", "SCRNSAVE.EXE"), "(None)");
}

TEST_F(InstallTest, TheWinampPluginStaysWhileASiblingSaverUsesIt) {
    sys.createFolder("C:\\Winamp");
    sys.putFile("C:\\Winamp\\VIS_CORV.DLL");
    sys.putFile("C:\\Winamp\\instregloc.exe");
    // Listed from the top down, as createKey refuses a key whose parent is missing.
    for (const char* k : {"Software\\Corvane", "Software\\Corvane\\Plugins", "Software\\Corvane\\Plugins\\WinAMP"})
        sys.createKey(Hive::CurrentUser, k);
    sys.setValue(Hive::CurrentUser, std::string(kWinampPluginKey), std::string(kWinampPluginValue),
                 RegData::text("C:\\WINAMP\\VIS_CORV.DLL"));
    // Another saver that uses the plug-in; while it is present, the plan must not contain a single
    // step.
    sys.putFile("C:\\Windows\\System32\\orbel.scr");
    EXPECT_TRUE(planRemoval(sys, removalPlaces).steps.empty());
    sys.deleteFile("C:\\Windows\\System32\\orbel.scr");
    uninstall();
    EXPECT_FALSE(sys.fileExists("C:\\Winamp\\VIS_CORV.DLL"));
    EXPECT_FALSE(sys.fileExists("C:\\Winamp\\instregloc.exe"));
    // The companion is looked for beside the DLL, with the folder's spelling kept; a DLL of
    // another name has none and gives an empty text.
    EXPECT_EQ(winampCompanionPath("C:\\WINAMP\\PLUGINS\\VIS_CORV.DLL"), "C:\\WINAMP\\PLUGINS\\instregloc.exe");
    EXPECT_EQ(winampCompanionPath("C:\\other.dll"), "");
}

} // namespace
} // namespace lumio::setup
