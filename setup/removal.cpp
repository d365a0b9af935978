// What UnInstall removes: the installation's record, the fixed names of this
// product and its earlier releases, and what the saver made itself. Nothing
// is planned that is not there, so a second run finds nothing to do.
#include "setup/removal.h"

#include <algorithm>

#include "setup/install_record.h"
#include "setup/install_steps.h"
#include "setup/names.h"

namespace lumio::setup {

namespace {

// Collects the removal steps by looking at the system without changing it. The helpers file,
// folder and keyTree drop what is not there, and add drops repeats, so plan() may name the same
// thing from several sources. plan() moves the steps out at the end, so a Planner serves for one
// call.
class Planner {
public:
    Planner(SetupSystem& sys, const RemovalPlaces& places) : sys_(sys), p_(places) {}

    RemovalPlan plan();

private:
    // The first step for a thing wins, together with its launcher and machine flags, which are not
    // compared. Sources that set a flag must therefore run before those that name the same file
    // without it.
    void add(RemovalStep step) {
        for (const RemovalStep& s : steps_)
            if (s.kind == step.kind && s.hive == step.hive && sameText(s.path, step.path) && sameText(s.name, step.name) &&
                sameText(s.key, step.key))
                return;
        steps_.push_back(std::move(step));
    }
    void file(const std::string& path, bool machine = false, bool launcher = false) {
        if (!path.empty() && sys_.fileExists(path))
            add({.kind = RemovalKind::DeleteFile, .path = path, .launcher = launcher, .machine = machine});
    }
    void files(const std::string& folder, std::string_view wildcard) {
        if (folder.empty()) return;
        // Entries ending in '\' are passed over, so the wildcard applies to the files directly in
        // the folder and not to what lies deeper.
        for (const std::string& entry : sys_.folderEntries(folder))
            if (entry.back() != '\\' && matchesWildcard(wildcard, entry)) file(joinPath(folder, entry));
    }
    void folder(const std::string& path) {
        if (!path.empty() && sys_.folderExists(path)) add({.kind = RemovalKind::RemoveFolder, .path = path});
    }
    void keyTree(Hive hive, const std::string& key) {
        if (sys_.keyExists(hive, key))
            add({.kind = RemovalKind::DeleteKeyTree, .hive = hive, .path = key, .machine = hive == Hive::LocalMachine});
    }
    // A missing value gives an empty text, which the folder steps in plan() take as nothing to do.
    std::string saverString(std::string_view name) {
        const auto v = sys_.getValue(Hive::CurrentUser, std::string(kSaverKey), std::string(name));
        return v ? v->asText() : std::string();
    }
    void fromRecord(const InstallRecord& record);
    void fileTypes(Hive hive);
    void winampPlugin();
    void saverChoice(const InstallRecord& record);

    SetupSystem& sys_;
    // Held by reference: the places must live until plan() has returned.
    const RemovalPlaces& p_;
    std::vector<RemovalStep> steps_;
};

// Searches inside the text, so a full path, a different case or an icon number after the name
// still matches, as in "C:\Lumio\LUMIO.EXE,0".
bool namesOurProgram(std::string_view text) {
    return containsText(text, "lumio.scr") || containsText(text, "lumio.exe") || containsText(text, "setup.exe");
}

// Turns the record into steps, newest item first, as a rollback would. Items are compared with the
// system as it is now, so those already undone give no step.
void Planner::fromRecord(const InstallRecord& record) {
    for (auto it = record.items.rbegin(); it != record.items.rend(); ++it) {
        const bool machine = it->hive == Hive::LocalMachine;
        switch (it->kind) {
        case MadeKind::File: file(it->path); break;
        case MadeKind::Folder: folder(it->path); break;
        case MadeKind::Key: keyTree(it->hive, it->path); break;
        case MadeKind::Value:
            if (sys_.getValue(it->hive, it->path, it->name))
                add({.kind = RemovalKind::DeleteValue, .hive = it->hive, .path = it->path, .name = it->name,
                     .machine = machine});
            break;
        case MadeKind::Changed:
            // A value that has since been deleted also differs from the old one, so it is put back
            // too. The old data is there to use because setValue notes Changed just when a value
            // existed before.
            if (sys_.getValue(it->hive, it->path, it->name) != it->before)
                add({.kind = RemovalKind::RestoreValue, .hive = it->hive, .path = it->path, .name = it->name,
                     .data = *it->before, .machine = machine});
            break;
        case MadeKind::Profile:
            if (sys_.getProfileString(it->path, it->name, it->key) != it->beforeText)
                add({.kind = RemovalKind::RestoreProfile, .path = it->path, .name = it->name, .key = it->key,
                     .text = it->beforeText.value_or(""), .machine = true});
            break;
        }
    }
}

// Runs for both hives because the scope of the installation decides which one holds the
// registrations. The extension keys are shared ground: they are planned when their value points to
// this product, so a type taken over by another program stays.
void Planner::fileTypes(Hive hive) {
    const std::string classes(kClassesKey);
    if (const auto v = sys_.getValue(hive, classes + "\\.LUM", ""); v && sameText(v->asText(), "Lumio"))
        keyTree(hive, classes + "\\.LUM");
    keyTree(hive, classes + "\\Lumio");
    // The configuration sets the palette files' icon when no program owns them.
    if (const auto v = sys_.getValue(hive, classes + "\\.PAL\\DefaultIcon", ""); v && namesOurProgram(v->asText()))
        keyTree(hive, classes + "\\.PAL");
    keyTree(hive, std::string(kUninstallKey));
}

void Planner::winampPlugin() {
    // The plug-in is shared with two sibling savers of the same maker.
    for (std::string_view sibling : {"orbel.scr", "somna.scr"})
        if (sys_.fileExists(joinPath(p_.systemDir, sibling))) return;
    const auto v = sys_.getValue(Hive::CurrentUser, std::string(kWinampPluginKey), std::string(kWinampPluginValue));
    if (!v) return;
    const std::string plugin = v->asText();
    file(plugin);
    // The path is empty when the plug-in has another file name, and file() then plans nothing.
    file(winampCompanionPath(plugin));
}

void Planner::saverChoice(const InstallRecord& record) {
    // True when the record covers the setting, in which case fromRecord has dealt with it. A step
    // from here would run after the restoring one and undo it. For a profile item the path is the
    // file and the name is the section, hence the question for ini and "boot".
    auto recorded = [&](std::string_view path, std::string_view name) {
        for (const MadeItem& it : record.items)
            if (sameText(it.path, path) && sameText(it.name, name)) return true;
        return false;
    };
    // Without a record of what was chosen before, a choice of this saver is
    // taken back: no saver is better than one that is gone.
    const std::string desktop(kDesktopKey);
    if (const auto v = sys_.getValue(Hive::CurrentUser, desktop, std::string(kScreenSaverValue));
        v && namesOurProgram(v->asText()) && !recorded(desktop, kScreenSaverValue))
        add({.kind = RemovalKind::DeleteValue, .path = desktop, .name = std::string(kScreenSaverValue)});
    const std::string ini = joinPath(p_.windowsDir, "SYSTEM.INI");
    if (const auto v = sys_.getProfileString(ini, "boot", std::string(kScreenSaverValue));
        v && namesOurProgram(*v) && !recorded(ini, "boot"))
        add({.kind = RemovalKind::RestoreProfile, .path = ini, .name = "boot", .key = std::string(kScreenSaverValue),
             .text = "(None)", .machine = true});
}

// Gathers steps from the saver's own settings, the fixed names and the record, then sorts them for
// carryOut. The settings are read up front because they name the folders; their key is itself
// among the things to be removed.
RemovalPlan Planner::plan() {
    const std::string programDir = saverString(kProgramFolderValue);
    const std::string settingsDir = saverString(kSettingsFolderValue);
    const std::string plugInDir = saverString(kPlugInFolderValue);
    const std::string captureDir = saverString(kCaptureFolderValue);

    // The record: in the folder the settings name, or where the uninstall entry says.
    InstallRecord record;
    // The same folder may be listed twice, from the settings and from the uninstall entry. Steps
    // that repeat because of it are dropped by add().
    std::vector<std::string> places{programDir};
    for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser})
        if (const auto v = sys_.getValue(hive, std::string(kUninstallKey), "InstallLocation")) places.push_back(v->asText());
    for (const std::string& dir : places) {
        if (dir.empty()) continue;
        if (const auto text = sys_.readFile(recordPath(dir)))
            if (auto r = InstallRecord::parse(*text)) record.merge(*r);
    }

    for (const std::string& dir : {p_.systemDir, p_.windowsDir})
        if (!dir.empty())
            for (std::string_view name : kSystemFolderFiles) file(joinPath(dir, name), true);

    if (!p_.startupDir.empty()) {
        // The launcher flag lets carryOut leave these files alone when the user keeps the
        // launcher.
        file(joinPath(p_.startupDir, kLauncherFile), false, true);
        file(joinPath(p_.startupDir, "Launcher.LNK"), false, true);
    }
    // Must come before the loop over kProgramFolderFiles, which also holds Launcher.EXE: the first
    // step wins, and the one from that loop carries no launcher flag.
    if (!programDir.empty()) file(joinPath(programDir, kLauncherFile), false, true);

    if (!p_.desktopDir.empty()) {
        file(joinPath(p_.desktopDir, "LUMC.EXE"));
        file(joinPath(p_.desktopDir, "Lumio SS - Configure.LNK"));
        files(joinPath(p_.desktopDir, "LUMC - Saved Settings"), "*.LUM");
        file(joinPath(p_.desktopDir, "Lumio SS - Saved Displays.LNK"));
    }

    files(plugInDir, "*.DLL");
    files(settingsDir, "*.LUM");
    files(programDir, "*.LUM");
    // Without the check joinPath would give bare file names, looked up in whatever folder is
    // current.
    if (!programDir.empty())
        for (std::string_view name : kProgramFolderFiles) file(joinPath(programDir, name));
    for (const std::string& dir : {plugInDir, settingsDir, captureDir, programDir}) {
        folder(dir);
        // The saver's own default folders share a parent of the product's name.
        if (!dir.empty() && sameText(namePart(folderPart(dir)), "Lumio")) folder(std::string(folderPart(dir)));
    }
    if (!p_.programsDir.empty()) {
        const std::string group = joinPath(p_.programsDir, kStartMenuGroup);
        files(group, "*.LNK");
        folder(group);
    }

    // Comes after the fixed names so that their flags are kept, and before saverChoice, which
    // leaves recorded settings to it.
    fromRecord(record);
    for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) fileTypes(hive);
    keyTree(Hive::CurrentUser, std::string(kSaverKey));
    keyTree(Hive::CurrentUser, std::string(kProductKey));
    winampPlugin();
    saverChoice(record);

    // Files first, then the registry, then the folders, deepest first.
    auto rank = [](const RemovalStep& s) {
        // Folders rank last because they can go once their files are gone. Profile strings share
        // rank 1 with the registry steps.
        return s.kind == RemovalKind::DeleteFile ? 0 : s.kind == RemovalKind::RemoveFolder ? 2 : 1;
    };
    // The stable sort keeps the order of planning within files and within registry steps, so newer
    // record items are still undone before older ones.
    std::stable_sort(steps_.begin(), steps_.end(), [&](const RemovalStep& a, const RemovalStep& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        // A subfolder's path is longer than its parent's, so length is enough: "C:\Lumio\Saved"
        // with 14 characters goes before "C:\Lumio" with 8.
        return rank(a) == 2 && a.path.size() > b.path.size();
    });
    return {std::move(steps_)};
}

} // namespace

bool RemovalPlan::hasLauncher() const {
    return std::any_of(steps.begin(), steps.end(), [](const RemovalStep& s) { return s.launcher; });
}

// Launcher steps count too, whether or not the user later chooses to keep the launcher.
bool RemovalPlan::needsMachineRights() const {
    return std::any_of(steps.begin(), steps.end(), [](const RemovalStep& s) { return s.machine; });
}

RemovalPlan planRemoval(SetupSystem& system, const RemovalPlaces& places) { return Planner(system, places).plan(); }

// Carries out the steps in the plan's order and goes on after a failure. What stayed is reported
// for files and folders; results of registry and profile steps are not looked at.
RemovalResult carryOut(SetupSystem& sys, const RemovalPlan& plan, bool removeLauncher) {
    RemovalResult result;
    for (const RemovalStep& s : plan.steps) {
        if (s.launcher && !removeLauncher) continue;
        switch (s.kind) {
        case RemovalKind::DeleteFile:
            // A file that vanished since planning also makes the delete fail, so it counts as left
            // behind just when it still exists.
            if (!sys.deleteFile(s.path) && sys.fileExists(s.path)) result.notRemoved.push_back(s.path);
            break;
        case RemovalKind::DeleteValue: sys.deleteValue(s.hive, s.path, s.name); break;
        case RemovalKind::RestoreValue: sys.setValue(s.hive, s.path, s.name, s.data); break;
        case RemovalKind::DeleteKeyTree: sys.deleteKeyTree(s.hive, s.path); break;
        case RemovalKind::RestoreProfile: sys.setProfileString(s.path, s.name, s.key, s.text); break;
        case RemovalKind::RemoveFolder:
            if (!sys.removeFolder(s.path) && sys.folderExists(s.path)) {
                KeptFolder k{s.path, {}};
                // Our own files that stayed are said apart; the others are foreign.
                for (const std::string& entry : sys.folderEntries(s.path)) {
                    // The full path is needed to compare with notRemoved. That list is complete by
                    // now, since the plan puts files before folders.
                    const std::string path = joinPath(s.path, entry);
                    bool ours = false;
                    for (const std::string& stayed : result.notRemoved) ours = ours || sameText(stayed, path);
                    // Five names are enough for the message, so a full folder does not flood it.
                    if (!ours && k.foreign.size() < 5) k.foreign.push_back(entry);
                }
                // A folder held back solely by our own files is not listed here: those files are
                // already in notRemoved.
                if (!k.foreign.empty()) result.kept.push_back(std::move(k));
            }
            break;
        }
    }
    return result;
}

// Builds the closing message from up to two parts, files in use and folders kept. An empty text
// means that nothing was left to tell.
std::string leftBehindText(const RemovalResult& result) {
    std::string text;
    if (!result.notRemoved.empty()) {
        text += "These files could not be removed; they may be in use (a running screen saver, for example). "
                "Close them and run UnInstall again:\n";
        for (const std::string& f : result.notRemoved) text += "\n" + f;
    }
    if (!result.kept.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "These folders were left in place because they hold files that were not made by the "
                "Iridescent Screen Saver:\n";
        for (const KeptFolder& k : result.kept) {
            text += "\n" + k.folder + "\n    ";
            // The comma goes before each name but the first: "a.txt, b.txt".
            for (std::size_t i = 0; i < k.foreign.size(); ++i) text += (i ? ", " : "") + k.foreign[i];
        }
    }
    return text;
}

// Answers the path of the program that sits beside the plug-in, or an empty text when the
// plug-in's name is not found. The search runs on a lower-case copy of equal length, so the
// position can cut the original: "C:\Plugins\VIS_CORV.DLL" gives "C:\Plugins\instregloc.exe".
std::string winampCompanionPath(const std::string& pluginPath) {
    const auto at = lowerCase(pluginPath).find("vis_corv.dll");
    if (at == std::string::npos) return {};
    return pluginPath.substr(0, at) + "instregloc.exe";
}

} // namespace lumio::setup
