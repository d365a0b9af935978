// UnInstall.EXE: removes what the installer and the saver made, after asking.
// It talks only through message boxes and takes no arguments. Started from
// the installation folder it first steps out of it: a copy of itself in the
// Windows folder (or, without the rights to write there, the temporary
// folder) does the removal, so the folder and this file can go.
#include <windows.h>

#include <objbase.h>

#include "apps/setup/system_win32.h"
#include "setup/names.h"
#include "setup/removal.h"

namespace {

using namespace lumio::setup;

constexpr char kCaption[] = "UnInstall";

int ask(const char* text, const char* caption) {
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
}
void tell(const std::string& text, const char* caption, UINT icon) {
    MessageBoxA(nullptr, text.c_str(), caption, MB_OK | icon | MB_SETFOREGROUND);
}

// Answers whether this process is the copy that does the work; otherwise the
// copy has been started (or could not be, which is said).
bool stepOutOfTheInstallation() {
    const std::string self = modulePath();
    if (containsText(self, kRelocatedUninstall)) return true;
    for (const std::string& folder : {windowsFolder(), tempFolder()}) {
        const std::string copy = joinPath(folder, kRelocatedUninstall);
        if (folder.empty() || !CopyFileA(self.c_str(), copy.c_str(), FALSE)) continue;
        std::string command = "\"" + copy + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessA(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            return false;
        }
    }
    tell("UnInstall could not start its copy outside the installation folder, so nothing was removed.", kCaption,
         MB_ICONERROR);
    return false;
}

void closeLaunchers() {
    std::vector<HWND> windows;
    for (std::string_view title : kLauncherTitles)
        if (HWND w = FindWindowA(nullptr, std::string(title).c_str())) windows.push_back(w);
    if (HWND w = FindWindowA(std::string(kLauncherClass).c_str(), nullptr)) windows.push_back(w);
    for (HWND w : windows) PostMessageA(w, WM_CLOSE, 0, 0);
    // A launcher that does not close within ten seconds keeps its file.
    for (HWND w : windows)
        for (int i = 0; i < 100 && IsWindow(w); ++i) Sleep(100);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!stepOutOfTheInstallation()) return 0;
    if (FAILED(CoInitialize(nullptr))) return 0;
    Win32System system;
    const RemovalPlaces places = removalPlaces();
    const RemovalPlan plan = planRemoval(system, places);
    if (plan.steps.empty()) {
        tell("There is nothing to remove: the Iridescent Screen Saver is not installed.", kCaption, MB_ICONINFORMATION);
        CoUninitialize();
        return 0;
    }
    if (plan.needsMachineRights() && !runsElevated()) {
        const Relaunch r = relaunchElevated("");
        if (r == Relaunch::Started) {
            CoUninitialize();
            return 0;
        }
        tell("The Iridescent Screen Saver was installed for all users. Removing it from the System folder and the "
             "machine's settings needs administrator rights, which were not given; only your own part will be "
             "removed.",
             kCaption, MB_ICONWARNING);
    }
    if (ask("Are you sure you want to remove the Iridescent Screen Saver from your system?", kCaption) != IDYES) {
        CoUninitialize();
        return 0;
    }
    bool launcher = false;
    if (plan.hasLauncher() && ask("Do you wish to uninstall the taskbar screen saver launcher?", "UnInstall Launcher") == IDYES) {
        closeLaunchers();
        launcher = true;
    }
    const RemovalResult result = carryOut(system, plan, launcher);
    for (const std::string& folder : {places.startupDir, places.desktopDir, places.programsDir})
        if (!folder.empty()) announceFolder(folder);
    announceAssociations();
    CoUninitialize();
    std::string done = "The Iridescent Screen Saver has been removed.";
    if (const std::string more = leftBehindText(result); !more.empty()) done += "\n\n" + more;
    tell(done, "UnInstall Complete", MB_ICONINFORMATION);
    return 0;
}
