// The video modes as LUMIO.SCR sees them, for the Wine tests (console):
//   video_mode_probe current           prints the primary screen's "WxHxBITS"
//   video_mode_probe modes             prints the modes the Video Mode page lists
//   video_mode_probe crash W H BITS    takes that mode the saver's way (the
//                                      exclusive mode of a full-screen window),
//                                      prints "switched", then crashes
//   video_mode_probe abandon W H BITS  the same, then ends at once (ExitProcess:
//                                      nothing of the process gives the mode back)
//   video_mode_probe reset             puts the desktop's stored mode back
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/ui/video_modes_win32.h"
#include "runtime/video_mode.h"

using namespace lumio;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string cmd = argv[1];
    VideoModeSystem& system = systemVideoModes();
    if (cmd == "current") {
        const auto m = system.currentMode("");
        if (!m) return 1;
        std::printf("%ux%ux%u\n", m->width, m->height, m->bitsPerPixel);
        return 0;
    }
    if (cmd == "modes") {
        for (const DisplayMode& m : listDisplayModes(system, "")) std::printf("%s\n", modeText(m).c_str());
        return 0;
    }
    if (cmd == "reset") return ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
    if ((cmd == "crash" || cmd == "abandon") && argc >= 5) {
        win32::installVideoModeCrashRestore();
        const DisplayMode mode{static_cast<uint32_t>(std::atoi(argv[4])), static_cast<uint32_t>(std::atoi(argv[2])),
                               static_cast<uint32_t>(std::atoi(argv[3])), 0};
        HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "probe", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                      nullptr, nullptr);
        if (!system.setExclusiveMode(static_cast<WindowNumber>(reinterpret_cast<uintptr_t>(window)), mode)) return 1;
        std::printf("switched\n");
        std::fflush(stdout);
        if (cmd == "crash") {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }
        ExitProcess(0);
    }
    return 2;
}
