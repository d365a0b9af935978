/*
 * Switches the display to the saver's mode, fits the window to the result and later puts the
 * desktop's mode back. Both functions work on one SaverVideoMode object, whose changed() decides
 * whether there is anything to undo, and mirror that state in runState() for the rest of the
 * program.
 */
#include "apps/lumio-scr/saver_video_mode.h"

#include "apps/lumio-scr/screen_saver.h"
#include "platform/win32/ui/video_modes_win32.h"
#include "runtime/run_state.h"
#include "runtime/services.h"
#include "runtime/video_mode.h"

namespace lumio::scr {

namespace {

SaverVideoMode& saverMode() {
    // Made at the first call and kept until the process ends, so leaving sees what entering
    // changed.
    static SaverVideoMode mode(systemVideoModes());
    return mode;
}

WindowNumber numberOf(HWND window) { return static_cast<WindowNumber>(reinterpret_cast<uintptr_t>(window)); }

void placeOverVirtualScreen(HWND window, UINT flags) {
    // The left and top edges can be negative: a 1024-wide monitor left of the main one gives
    // -1024.
    const RECT r = virtualScreen();
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags | SWP_NOZORDER);
}

} // namespace

bool enterSaverVideoMode(HWND window) {
    // Static, so that the erase caused by the switch finds it set and turns back.
    static bool switching = false;
    if (switching) return false;
    switching = true;
    RECT client{};
    GetClientRect(window, &client);
    const RECT screen = virtualScreen();
    const SaverWindowPlace place = saverMode().enter(
        GetCommandLineA(), numberOf(window),
        {client.right, client.bottom, screen.right - screen.left, screen.bottom - screen.top});
    if (saverMode().changed()) runState().videoModeChanged.store(1);
    if (place == SaverWindowPlace::ScreenSize) {
        HDC dc = GetDC(nullptr);
        // Read after the switch, so this is the new mode's size; SWP_NOMOVE makes the two zeros
        // below meaningless.
        const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
        ReleaseDC(nullptr, dc);
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOREDRAW | SWP_NOZORDER);
    } else if (place == SaverWindowPlace::VirtualScreen) {
        placeOverVirtualScreen(window, SWP_NOREDRAW);
    }
    switching = false;
    return true;
}

void leaveSaverVideoMode(HWND window) {
    // Makes a second call harmless, so several ways of ending may each call this.
    if (!saverMode().changed()) return;
    if (!saverMode().leave()) errorBeep();
    runState().videoModeChanged.store(0);
    // Redrawing is not suppressed here, unlike on entering, and the window is not activated.
    placeOverVirtualScreen(window, SWP_NOACTIVATE);
}

} // namespace lumio::scr
