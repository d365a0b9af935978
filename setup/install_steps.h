#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/installer.h"

namespace lumio::setup {

// Who the installation is for. For everyone the saver goes into the System
// folder and the registrations into the machine's keys (administrator rights
// needed); for one user everything stays in that user's profile and keys.
enum class Scope : uint8_t { Machine, User };

// The wizard's choices, with their first values.
struct InstallChoices {
    std::string installDir;
    std::string companionDir;
    Scope scope = Scope::Machine;
    bool addLauncher = true;
    bool addConfigToDesktop = true;
    bool loadPresets = true;
    bool setDefaultSaver = true;
    bool default256Colours = true;
    bool wantCompanion = true;
    bool wantWinampPlugin = true;
    bool companionDefaultCd = true;
    bool companionDefaultMedia = true;
    bool addSavedLinkToDesktop = false;
};

// The places of this system the installation uses.
struct InstallPlaces {
    std::string sourceDir;   // the folder of the running Setup.EXE
    std::string setupFile;   // the running Setup.EXE itself
    std::string systemDir;
    std::string windowsDir;
    std::string programsDir; // the Start menu's Programs folder
    std::string desktopDir;
    std::string startupDir;
};

// What the installation needs of the running program beyond files and keys:
// its progress line, the one question it may ask, and the work of the saver's
// own layers (stored displays, processor speed, video mode).
class InstallHooks {
public:
    virtual ~InstallHooks() = default;
    virtual void status(std::string_view text, int32_t position) = 0;
    // The saver file could not be replaced twice: ask to close running
    // savers, then wait a moment.
    virtual void askToCloseOldVersions() = 0;
    // Converts displays kept in the registry or in the old binary form into
    // settings files in the folder; never deletes one that could not be converted.
    virtual void upgradeStoredDisplays(const std::string& settingsDir) = 0;
    virtual int32_t measureSpeed() = 0; // the "Speed" value for this processor
    virtual void screenSaverActivated() = 0;  // tell the system the saver is on
    virtual void chooseDefaultVideoMode() = 0;
    virtual void associationsChanged() = 0;   // the shell's file types changed
    virtual void startProgram(const std::string& commandLine) = 0;
};

// Where the saver goes and which keys get the registrations.
std::string saverTarget(const InstallChoices& choices, const InstallPlaces& places);
Hive registrationHive(Scope scope);
std::string recordPath(const std::string& installDir);

// The companion player's installer command: "AurPro.EXE /install" from the
// source folder (its path quoted), " /nodefmed" and " /nodefcd" for options turned off, then
// " /target" and the folder in quotes.
std::string companionCommand(const InstallChoices& choices, const std::string& sourceDir);

// Which optional installers the distribution carries.
struct Optionals {
    bool launcher = false;
    bool companion = false;
    bool winampPlugin = false;
};
Optionals findOptionals(SetupSystem& system, const std::string& sourceDir);

// The whole installation through `installer`. On failure the changes of the
// installation are rolled back and `message` says what failed; on success
// the record is written (commit). The caller may still roll back the
// wizard's own earlier changes (the folders made while checking a page).
struct InstallResult {
    bool ok = false;
    std::string message;
};
InstallResult runInstallation(Installer& installer, const InstallChoices& choices, const InstallPlaces& places,
                              InstallHooks& hooks);

// A folder typed on a page: created when missing, then it must exist and
// take a file. Answers an empty text when it is fit, else what is wrong.
std::string checkFolder(Installer& installer, const std::string& folder);

// The uninstall entry's values in the order they are written.
struct NamedValue {
    std::string name;
    RegData data;
};
std::vector<NamedValue> uninstallEntry(const std::string& uninstallPath, const std::string& saverPath,
                                       const std::string& installDir);

} // namespace lumio::setup
