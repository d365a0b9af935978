// LUMIO.SCR entry: our screen-saver framework decides the role from the
// command line and calls back into the saver window and configuration entry.
#include <windows.h>

#include <string>

#include "apps/lumio-scr/saver_window.h"
#include "apps/lumio-scr/screen_saver.h"
#include "modules/plugin.h"
#include "platform/fonts.h"
#include "platform/win32/ui/video_modes_win32.h"
#include "runtime/processor.h"
#include "store/display.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // A saver that switched the video mode puts the desktop's back even when it crashes.
    lumio::win32::installVideoModeCrashRestore();
    // A missing "Speed" option takes its default from the processor's clock.
    lumio::installProcessorProbe();
    // Text (the Effect module's clock) draws with the system's Arial-metric face.
    lumio::registerSystemFonts();
    // The store's refusals (an empty sequence list, a failed load) sound the system beep;
    // what it could not do (a full disk, a folder it may not write) is also told the debugger.
    lumio::setStoreBeep([] { MessageBeep(0); });
    lumio::setStoreReport([](std::string_view message) {
        const std::string line = "LUMIO.SCR: " + std::string(message) + "\n";
        OutputDebugStringA(line.c_str());
        MessageBeep(0);
    });
    // PlugIn modules load their libraries from the plug-in folder; the
    // configuration program names a missing entry point in a message box.
    lumio::setPluginLoader(lumio::loadPlugin);
    lumio::setMissingExportNotice([](std::string_view title, std::string_view text) {
        MessageBoxA(nullptr, std::string(text).c_str(), std::string(title).c_str(), MB_OK | MB_ICONERROR);
    });
    lumio::scr::ScreenSaverProgram program;
    program.saverProc = lumio::scr::ScreenSaverProc;
    program.configureDialog = lumio::scr::ScreenSaverConfigureDialog;
    return lumio::scr::runScreenSaver(instance, GetCommandLineA(), program);
}
