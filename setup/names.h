#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumio::setup {

// The names the installer writes and the remover relies on: the remover has
// nothing else to go by.
inline constexpr std::string_view kProductName = "The Iridescent Screen Saver";
inline constexpr std::string_view kSaverKey = "Control Panel\\Screen Saver.Lumio";
inline constexpr std::string_view kProductKey = "Software\\Lumio";
inline constexpr std::string_view kClassesKey = "Software\\Classes";
inline constexpr std::string_view kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumio";
inline constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";
inline constexpr std::string_view kWinampPluginKey = "Software\\Corvane\\Plugins\\WinAMP";
inline constexpr std::string_view kWinampPluginValue = "WinAMP Plugin Location";
inline constexpr std::string_view kScreenSaverValue = "SCRNSAVE.EXE";
inline constexpr std::string_view kStartMenuGroup = "The Iridescent Screen Saver";

inline constexpr std::string_view kProgramFolderValue = "LumioDir";
inline constexpr std::string_view kSettingsFolderValue = "LumioSav";
inline constexpr std::string_view kPlugInFolderValue = "PlugInDir";
inline constexpr std::string_view kCaptureFolderValue = "Capture";

inline constexpr std::string_view kSaverFile = "LUMIO.SCR";
inline constexpr std::string_view kUninstallFile = "UnInstall.EXE";
inline constexpr std::string_view kRelocatedUninstall = "ssui.exe";
inline constexpr std::string_view kConfigProgram = "Lumio.EXE";
inline constexpr std::string_view kHelpFile = "CorvHelp.CHM";
inline constexpr std::string_view kLauncherFile = "Launcher.EXE";
inline constexpr std::string_view kCompanionSetup = "AurPro.EXE";
inline constexpr std::string_view kWinampSetup = "CorvAMP.EXE";
// The record of what an installation made, in the installation folder.
inline constexpr std::string_view kRecordFile = "Install.LOG";

inline constexpr int32_t kVersionMajor = 2000;
inline constexpr int32_t kVersionMinor = 1101;
inline constexpr int32_t kStructureVersion = 14;
std::string versionText();        // "2000.1101"
std::string wizardCaption();      // "Setup for Lumio v2000.1101"

// Files of this product and its earlier releases in the System and Windows
// folders, and in the installation folder.
inline constexpr std::array<std::string_view, 18> kSystemFolderFiles = {
    "Launcher.EXE", "CYC_32.SCR", "PAT_32.SCR", "POL_32.SCR", "STN_32.SCR", "PLA_32.SCR",
    "STR_32.SCR",   "VOR_32.SCR", "BEZ_32.SCR", "CYC_16.SCR", "PAT_16.SCR", "POL_16.SCR",
    "STN_16.SCR",   "PLA_16.SCR", "STR_16.SCR", "VOR_16.SCR", "BEZ_16.SCR", "Lumio.SCR"};
inline constexpr std::array<std::string_view, 11> kProgramFolderFiles = {
    "File_ID.DIZ", "Launcher.EXE", "UnInstall.EXE", "License.TXT", "ReadMe.TXT", "FAQ.TXT",
    "Setup.EXE",   "Random.SCR",   "Lumio.EXE",     "LUMIO.SCR",   "Install.LOG"};
// Files the distribution may carry beside Setup.EXE, copied into the installation folder.
inline constexpr std::array<std::string_view, 3> kDocumentFiles = {"ReadMe.TXT", "File_ID.DIZ", "License.TXT"};

// Window titles and the class of the taskbar launcher's versions.
inline constexpr std::array<std::string_view, 4> kLauncherTitles = {
    "Screen Saver Launcher", "Screen Saver Launcher V1.5", "Screen Saver Launcher V2.5", "Lumio 2.5 / SS Launcher"};
inline constexpr std::string_view kLauncherClass = "SS Launcher v3.0";

// Windows paths: '\' separators, compared without regard to case.
std::string joinPath(std::string_view folder, std::string_view name);
std::string_view folderPart(std::string_view path); // before the last '\'
std::string_view namePart(std::string_view path);   // after the last '\'
std::string lowerCase(std::string_view s);
bool sameText(std::string_view a, std::string_view b); // without regard to case
bool containsText(std::string_view haystack, std::string_view needle); // without regard to case
// '*' and '?' wildcards without regard to case ("*.LUM" matches "a.lum").
bool matchesWildcard(std::string_view pattern, std::string_view name);

} // namespace lumio::setup
