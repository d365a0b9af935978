#pragma once
#include <string>
#include <vector>

#include "setup/setup_system.h"

namespace lumio::setup {

// The places UnInstall looks in (the folders of the user who runs it).
struct RemovalPlaces {
    std::string systemDir;
    std::string windowsDir;
    std::string programsDir;
    std::string desktopDir;
    std::string startupDir;
};

enum class RemovalKind : uint8_t {
    DeleteFile,
    RemoveFolder,   // when empty; otherwise it is kept and named
    DeleteValue,
    RestoreValue,   // the value the installation replaced
    DeleteKeyTree,
    RestoreProfile, // a private-profile entry put back (empty text: removed)
};

struct RemovalStep {
    RemovalKind kind = RemovalKind::DeleteFile;
    Hive hive = Hive::CurrentUser;
    std::string path{}; // file, folder, key, profile file
    std::string name{}; // value name, profile section
    std::string key{};  // profile key
    RegData data{};     // RestoreValue
    std::string text{}; // RestoreProfile
    bool launcher = false; // removed only when the user says so
    bool machine = false;  // needs the machine's rights (System folder, machine keys)
};

// Everything there is to remove, found on the system as it is now: the
// installation's record (in the folder the settings name), the fixed names
// of this product and its earlier releases, and what the saver itself made
// (its settings key, version values, folders and the .PAL icon it set).
// Only things that exist become steps; no steps means nothing to remove.
struct RemovalPlan {
    std::vector<RemovalStep> steps;
    bool hasLauncher() const;
    bool needsMachineRights() const;
};
RemovalPlan planRemoval(SetupSystem& system, const RemovalPlaces& places);

// Carries out the plan. Answers the folders that stay because they hold
// files this product did not make, each with a few of those names, and the
// files of ours that could not be removed (in use: a running saver, say).
struct KeptFolder {
    std::string folder;
    std::vector<std::string> foreign;
};
struct RemovalResult {
    std::vector<KeptFolder> kept;
    std::vector<std::string> notRemoved;
};
RemovalResult carryOut(SetupSystem& system, const RemovalPlan& plan, bool removeLauncher);

// What the last message adds to "removed": the files that stayed and the
// folders kept; empty when everything went.
std::string leftBehindText(const RemovalResult& result);

// The WinAMP plug-in's companion program: the plug-in path with its file
// name "vis_corv.dll" (in any case) replaced by "instregloc.exe"; empty when
// the path does not hold that name.
std::string winampCompanionPath(const std::string& pluginPath);

} // namespace lumio::setup
