// The installation's steps, in order, over the installer's transaction: the
// core (folders, settings values, the saver file, file types, the uninstall
// entry) rolls back as a whole when it fails; the extras after it (links,
// optional installers, the default saver) are tried and never fail it.
#include "setup/install_steps.h"

#include "setup/names.h"

namespace lumio::setup {

namespace {

constexpr std::string_view kHelpLink = "https://www.corvane.example/support";
constexpr std::string_view kHomePage = "https://www.corvane.example/lumio";
constexpr std::string_view kUpdatePage = "https://www.corvane.example/lumio/download";

// Gives the end of a sentence: callers put it after "cannot be written: " and add the full stop.
std::string why(Fault f) {
    switch (f) {
    case Fault::DiskFull: return "the disk is full";
    case Fault::NotWritable: return "it may not be written (a read-only folder or missing rights)";
    case Fault::InUse: return "it is in use (a running screen saver may hold it)";
    case Fault::Missing: return "it is missing";
    default: return "the system refused";
    }
}

// A program path as the start of a command line: quoted, so a folder with
// blanks ("C:\Program Files") cannot be read as a shorter program's name.
std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Keeps the bytes RegData::number makes and changes the type alone, for a number that is to be
// stored as binary data.
RegData binary4(int32_t v) {
    RegData d = RegData::number(static_cast<uint32_t>(v));
    d.type = kRegBinary;
    return d;
}

// Holds what one installation run needs, all by reference, so the arguments must live until run()
// returns. Changes meant to be undone go through in_, which keeps the transaction; sys_ serves
// mainly for questions and for the reason of the last failure.
class Steps {
public:
    Steps(Installer& in, const InstallChoices& c, const InstallPlaces& p, InstallHooks& h)
        : in_(in), sys_(in.system()), c_(c), p_(p), hooks_(h) {}

    InstallResult run();

private:
    // Written through the installer and not through sys_, so that a rollback covers it.
    bool saverValue(std::string_view name, const RegData& data) {
        return in_.setValue(Hive::CurrentUser, std::string(kSaverKey), std::string(name), data);
    }
    // A folder value that already names an existing folder (an earlier
    // installation's or the saver's own choice) is kept: the displays there
    // stay in use.
    std::string folderValue(std::string_view name, const std::string& wanted);
    bool copyBeside(const std::string& from, const std::string& to); // one retry is the system's
    bool placeSaver(const std::string& target);
    void presets(const std::string& settingsDir);
    void fileTypes(const std::string& saver);
    void extras(const std::string& saver, const std::string& settingsDir);
    void startMenu(const std::string& settingsDir);

    // Callers build `what` before this body runs, so the lastFault() text in it describes the
    // original failure and not something the rollback did. It must be the run's last act: return
    // its result at once.
    InstallResult failed(const std::string& what) {
        in_.rollback();
        return {false, "Unable to install. Please check to make sure that you have enough disk space (about 1MB).\n\n" +
                           what};
    }

    Installer& in_;
    SetupSystem& sys_;
    const InstallChoices& c_;
    const InstallPlaces& p_;
    InstallHooks& hooks_;
};

std::string Steps::folderValue(std::string_view name, const std::string& wanted) {
    if (const auto have = sys_.getValue(Hive::CurrentUser, std::string(kSaverKey), std::string(name))) {
        // An empty value, or one naming a folder that has gone, is treated like no value and is
        // written anew.
        const std::string folder = have->asText();
        if (!folder.empty() && sys_.folderExists(folder)) return folder;
    }
    // If the wanted folder cannot be made, the installation folder, which run() created earlier,
    // takes its place. The caller must use the returned path and not the one it asked for.
    const std::string folder = in_.makeFolders(wanted) ? wanted : c_.installDir;
    saverValue(name, RegData::text(folder));
    return folder;
}

// False when the source is missing or the target's folder does not exist, before anything is
// written. Optional files can therefore be offered without a check, and callers that need the file
// must test the answer.
bool Steps::copyBeside(const std::string& from, const std::string& to) {
    return sys_.fileExists(from) && sys_.folderExists(std::string(folderPart(to))) && in_.placeFile(from, to);
}

bool Steps::placeSaver(const std::string& target) {
    // The first two tries are silent; the user is asked to close old versions just before the
    // third, which is the last. A failure leaves the reason in lastFault() for run() to report.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 2) hooks_.askToCloseOldVersions();
        if (in_.placeFile(p_.setupFile, target)) return true;
    }
    return false;
}

void Steps::presets(const std::string& settingsDir) {
    std::vector<std::string> files;
    // Entries ending in a backslash are skipped, as they stand for folders. back() needs a
    // non-empty name.
    for (const std::string& entry : sys_.folderEntries(p_.sourceDir))
        if (entry.back() != '\\' && matchesWildcard("*.LUM", entry)) files.push_back(entry);
    int32_t n = 0;
    for (const std::string& name : files) {
        // Progress runs from 0 to below 80: four files show 0, 20, 40 and 60. The division is
        // sound because the loop body runs only when there are files.
        hooks_.status(name, static_cast<int32_t>(80 * n++ / static_cast<int32_t>(files.size())));
        // A display of that name the user has (a file, or one in the
        // registry that the upgrade will turn into a file) is theirs: kept.
        const std::string target = joinPath(settingsDir, name);
        // Drops the four characters of ".LUM", so "Waves.LUM" is looked up as the key Saved\Waves.
        const std::string displayKey = std::string(kSaverKey) + "\\Saved\\" + name.substr(0, name.size() - 4);
        if (sys_.fileExists(target) || sys_.keyExists(Hive::CurrentUser, displayKey)) continue;
        // The result is not tested: a preset that cannot be copied does not stop the installation.
        in_.placeFile(joinPath(p_.sourceDir, name), target);
    }
}

void Steps::fileTypes(const std::string& saver) {
    // The same hive as the uninstall entry: the machine's for a machine-wide installation, the
    // user's otherwise.
    const Hive hive = registrationHive(c_.scope);
    const std::string classes(kClassesKey);
    // Links the extension to the class "Lumio", whose open command and icon are set below; the two
    // names must agree.
    in_.setValue(hive, classes + "\\.LUM", "", RegData::text("Lumio"));
    in_.setValue(hive, classes + "\\.LUM", "Content Type", RegData::text("application/lumio"));
    // The full path: an installation for one user is not on the search path.
    in_.setValue(hive, classes + "\\Lumio\\shell\\open\\command", "", RegData::text(saver + " /S %1"));
    in_.setValue(hive, classes + "\\Lumio\\DefaultIcon", "", RegData::text(saver + ",1"));
    // The palette files' icon, unless another program owns .PAL.
    if (!sys_.keyExists(hive, classes + "\\.PAL"))
        in_.setValue(hive, classes + "\\.PAL\\DefaultIcon", "", RegData::text(saver + ",3"));
    // Comes after all the values, so that whoever reacts to the notice finds them complete.
    hooks_.associationsChanged();
}

void Steps::startMenu(const std::string& settingsDir) {
    // No programs folder is known, so there is no group to make.
    if (p_.programsDir.empty()) return;
    const std::string group = joinPath(p_.programsDir, kStartMenuGroup);
    if (!in_.makeFolders(group)) return;
    const std::string& dir = c_.installDir;
    struct Link {
        std::string_view file;
        std::string target;
        std::string_view description;
    };
    const Link links[] = {
        {"Iridescent Screen Saver.LNK", joinPath(dir, kConfigProgram), "Iridescent Screen Saver"},
        {"Help.LNK", joinPath(p_.windowsDir, kHelpFile), "Help"},
        {"Saved Displays.LNK", settingsDir, "Saved Displays"},
        {"Release Notes.LNK", joinPath(dir, "ReadMe.TXT"), "Release Notes"},
        {"UnInstall.LNK", joinPath(dir, kUninstallFile), "UnInstall"},
    };
    // A link is made only if its target exists, as a file or, for the saved displays, as a folder.
    // The help file, for one, is copied only for a machine-wide installation, and the documents
    // may be absent from the source.
    for (const Link& l : links)
        if (sys_.fileExists(l.target) || sys_.folderExists(l.target))
            in_.makeLink(l.target, joinPath(group, l.file), std::string(l.description));
}

void Steps::extras(const std::string& saver, const std::string& settingsDir) {
    startMenu(settingsDir);
    // A choice takes effect only when its program also lies in the source folder, so a ticked
    // option without its file is passed over quietly.
    const Optionals have = findOptionals(sys_, p_.sourceDir);
    if (c_.addLauncher && have.launcher && !p_.startupDir.empty()) {
        hooks_.status("Installing SS Launcher...", 91);
        const std::string launcher = joinPath(c_.installDir, kLauncherFile);
        // The order matters: the link and the start both refer to the installed copy, so they wait
        // until it is in place and the startup folder exists.
        if (copyBeside(joinPath(p_.sourceDir, kLauncherFile), launcher) && in_.makeFolders(p_.startupDir)) {
            in_.makeLink(launcher, joinPath(p_.startupDir, "Launcher.LNK"), "SS Launcher v3.0");
            hooks_.startProgram(quoted(launcher));
        }
    }
    if (c_.addConfigToDesktop && !p_.desktopDir.empty() && in_.makeFolders(p_.desktopDir)) {
        hooks_.status("Adding config to desktop...", 93);
        in_.makeLink(joinPath(c_.installDir, kConfigProgram), joinPath(p_.desktopDir, "Lumio SS - Configure.LNK"),
                     "Lumio SS - Configure");
    }
    if (c_.wantCompanion && have.companion) {
        hooks_.status("Installing Auralis Pro...", 95);
        // This setup gets its options on the command line; the plug-in's below is started with
        // none.
        hooks_.startProgram(companionCommand(c_, p_.sourceDir));
    }
    if (c_.wantWinampPlugin && have.winampPlugin) hooks_.startProgram(quoted(joinPath(p_.sourceDir, kWinampSetup)));
    if (c_.setDefaultSaver) {
        hooks_.status("Setting default screen saver...", 97);
        in_.setValue(Hive::CurrentUser, std::string(kDesktopKey), std::string(kScreenSaverValue), RegData::text(saver));
        in_.setValue(Hive::CurrentUser, std::string(kDesktopKey), "ScreenSaveActive", RegData::text("1"));
        // Systems of the 9x line read the choice from SYSTEM.INI; it is the machine's file.
        if (c_.scope == Scope::Machine)
            in_.setProfileString(joinPath(p_.windowsDir, "SYSTEM.INI"), "boot", std::string(kScreenSaverValue), saver);
        // Announced once the saver's path and the active flag have been written.
        hooks_.screenSaverActivated();
    }
    if (c_.addSavedLinkToDesktop && !p_.desktopDir.empty() && in_.makeFolders(p_.desktopDir)) {
        hooks_.status("Adding link to saved settings...", 98);
        in_.makeLink(settingsDir, joinPath(p_.desktopDir, "Lumio SS - Saved Displays.LNK"),
                     "Lumio SS - Saved Displays");
    }
    // The video mode of releases that knew one monitor becomes the first device's.
    if (const auto mode = sys_.getValue(Hive::CurrentUser, std::string(kSaverKey), "DisplayMode");
        mode && mode->bytes.size() == 156) {
        // The size test above admits the 156 bytes that the stored form of a mode has, and the
        // name is that of the single-monitor device, so readStoredMode finds the value there.
        saverValue("\\\\.\\Display1", *mode);
        // Removed so that a later installation does not copy the old mode over a newer choice.
        sys_.deleteValue(Hive::CurrentUser, std::string(kSaverKey), "DisplayMode");
    }
    if (c_.default256Colours) {
        hooks_.status("Setting default video mode...", 99);
        hooks_.chooseDefaultVideoMode();
    }
}

// The steps up to the first commit are the core. Those an installation cannot do without return
// through failed(); the results of the others are ignored on purpose, as with presets, documents
// and file types. Folders come first because the files go into them, and the settings folder has
// to be settled before displays are moved or copied there.
InstallResult Steps::run() {
    const std::string& dir = c_.installDir;
    if (!in_.makeFolders(dir)) return failed("The folder " + dir + " cannot be created: " + why(sys_.lastFault()) + ".");
    // Also serves as the test that the registry can be written at all, before any file is copied.
    if (!saverValue(kProgramFolderValue, RegData::text(dir)))
        return failed("The settings cannot be written to the registry.");
    // The returned folder is not needed here; the call is made for the folder and the value it
    // leaves behind.
    folderValue(kPlugInFolderValue, joinPath(dir, "PlugIns"));
    const std::string settingsDir = folderValue(kSettingsFolderValue, joinPath(dir, "Settings"));
    saverValue("HomingRate", binary4(10));

    // Settings files an earlier release kept beside the program join the others.
    for (const std::string& entry : sys_.folderEntries(dir))
        if (entry.back() != '\\' && matchesWildcard("*.LUM", entry) && !sameText(dir, settingsDir) &&
            !sys_.fileExists(joinPath(settingsDir, entry)))
            in_.moveFile(joinPath(dir, entry), joinPath(settingsDir, entry));
    // After the move above, so a display brought over from the program folder already exists there
    // and no preset of the same name replaces it.
    if (c_.loadPresets) presets(settingsDir);

    // Worked out once and used for the file, the associations, the uninstall entry and the default
    // saver, which must all name the same path.
    const std::string saver = saverTarget(c_, p_);
    if (!placeSaver(saver))
        return failed("The file " + saver + " cannot be written: " + why(sys_.lastFault()) + ".");
    fileTypes(saver);
    const std::string product(kProductKey);
    in_.setValue(Hive::CurrentUser, product, "StructVer", RegData::number(kStructureVersion));
    in_.setValue(Hive::CurrentUser, product, "Current Version", RegData::number(kVersionMajor));
    in_.setValue(Hive::CurrentUser, product, "Build", RegData::number(kVersionMinor));

    hooks_.status("Updating uninstall info...", 86);
    if (p_.windowsDir.size() && c_.scope == Scope::Machine)
        copyBeside(joinPath(p_.sourceDir, kHelpFile), joinPath(p_.windowsDir, kHelpFile));
    // Without its remover an installation could not be taken back: no installation then.
    const std::string uninstaller = joinPath(dir, kUninstallFile);
    const std::string uninstallSource = joinPath(p_.sourceDir, kUninstallFile);
    // Asked separately from the copy, which would answer a plain false here too; the user learns
    // whether the file is missing from the source or cannot be written.
    if (!sys_.fileExists(uninstallSource))
        return failed(std::string(kUninstallFile) + " is missing from the folder Setup runs from (" + p_.sourceDir + ").");
    if (!copyBeside(uninstallSource, uninstaller))
        return failed("The file " + uninstaller + " cannot be written: " + why(sys_.lastFault()) + ".");
    // One value that cannot be written is enough to undo the whole installation.
    for (const NamedValue& v : uninstallEntry(uninstaller, saver, dir))
        if (!in_.setValue(registrationHive(c_.scope), std::string(kUninstallKey), v.name, v.data))
            return failed("The uninstall information cannot be written to the registry.");

    hooks_.status("Copying files to home directory...", 87);
    // The setup program is also the configuration program: the same file was placed as the saver
    // above and is now copied under a second name.
    copyBeside(p_.setupFile, joinPath(dir, kConfigProgram));
    for (std::string_view doc : kDocumentFiles) copyBeside(joinPath(p_.sourceDir, doc), joinPath(dir, doc));
    hooks_.status("Clearing exception data...", 89);
    // Replaces what writeException may have left from an earlier run, so a later entry belongs to
    // this installation.
    saverValue("Exception", RegData::text("None"));
    saverValue("Speed", RegData::number(static_cast<uint32_t>(hooks_.measureSpeed())));

    // The last step that can fail. Without the record the remover would not know what to undo, so
    // everything is rolled back even though all files are in place.
    if (!in_.commit(recordPath(dir)))
        return failed("The record of the installation cannot be written into " + dir + ": " + why(sys_.lastFault()) +
                      ".");
    // From here on nothing fails. The stored displays are converted, not
    // lost, and that is not taken back, so it comes once the rest stands.
    hooks_.upgradeStoredDisplays(settingsDir);
    // The record is written; the extras go into a record of their own run.
    extras(saver, settingsDir);
    // Not tested: the core is already recorded, so a failure here does not turn the installation
    // into a failed one.
    in_.commit(recordPath(dir));
    hooks_.status("Installation complete.", 100);
    return {true, {}};
}

} // namespace

// A machine-wide saver goes into the system folder, one for a single user beside the program.
std::string saverTarget(const InstallChoices& c, const InstallPlaces& p) {
    return joinPath(c.scope == Scope::Machine ? p.systemDir : c.installDir, kSaverFile);
}

Hive registrationHive(Scope scope) { return scope == Scope::Machine ? Hive::LocalMachine : Hive::CurrentUser; }

std::string recordPath(const std::string& installDir) { return joinPath(installDir, kRecordFile); }

// The switches turn defaults off, so they appear when the choice is false: with both false the
// line holds /install /nodefmed /nodefcd before the target. The target is quoted because it may
// contain blanks.
std::string companionCommand(const InstallChoices& c, const std::string& sourceDir) {
    std::string cmd = quoted(joinPath(sourceDir, kCompanionSetup)) + " /install";
    if (!c.companionDefaultMedia) cmd += " /nodefmed";
    if (!c.companionDefaultCd) cmd += " /nodefcd";
    return cmd + " /target \"" + c.companionDir + "\"";
}

Optionals findOptionals(SetupSystem& sys, const std::string& sourceDir) {
    return {sys.fileExists(joinPath(sourceDir, kLauncherFile)), sys.fileExists(joinPath(sourceDir, kCompanionSetup)),
            sys.fileExists(joinPath(sourceDir, kWinampSetup))};
}

// Builds the values without writing them; run() stores them under the uninstall key. The
// uninstaller's path is quoted because it is run as a command, while the icon's path carries an
// index after a comma.
std::vector<NamedValue> uninstallEntry(const std::string& uninstallPath, const std::string& saverPath,
                                       const std::string& installDir) {
    auto s = [](std::string_view v) { return RegData::text(v); };
    return {
        {"DisplayName", s(kProductName)},
        {"UninstallString", s("\"" + uninstallPath + "\"")},
        {"DisplayIcon", s(saverPath + ",1")},
        {"Publisher", s("Corvane, Inc.")},
        {"DisplayVersion", s("Lumio v" + versionText())},
        {"Contact", s("Corvane Support")},
        {"HelpLink", s(kHelpLink)},
        {"UrlInfoAbout", s(kHomePage)},
        {"HelpTelephone", s("E-Mail support only")},
        {"Readme", s(kHomePage)},
        {"UrlUpdateInfo", s(kUpdatePage)},
        {"InstallLocation", s(installDir)},
        {"VersionMajor", RegData::number(kVersionMajor)},
        {"VersionMinor", RegData::number(kVersionMinor)},
        {"NoModify", RegData::number(1)},
        {"NoRepair", RegData::number(1)},
    };
}

InstallResult runInstallation(Installer& installer, const InstallChoices& choices, const InstallPlaces& places,
                              InstallHooks& hooks) {
    // The object lives for this one call, so its references need last no longer.
    return Steps(installer, choices, places, hooks).run();
}

// Answers an empty string when the folder can be used, otherwise a message to show. The folder is
// made through the installer, so a successful check may leave a new folder behind.
std::string checkFolder(Installer& installer, const std::string& folder) {
    SetupSystem& sys = installer.system();
    if (folder.empty() || !installer.makeFolders(folder) || !sys.folderExists(folder))
        return folder + "\n\nThis folder cannot be created: " + why(sys.lastFault()) + ".";
    const std::string probe = joinPath(folder, "~lumio-setup.tmp");
    // Existing is not enough: a folder may be there and still refuse files, which only a trial
    // write shows. It goes through sys and is deleted again, so the probe is no part of the
    // installation.
    if (!sys.writeFile(probe, "probe"))
        return folder + "\n\nFiles cannot be written into this folder: " + why(sys.lastFault()) + ".";
    sys.deleteFile(probe);
    return {};
}

} // namespace lumio::setup
