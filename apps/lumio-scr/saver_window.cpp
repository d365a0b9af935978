// ScreenSaverProc: the saver window's messages. The display run itself (display
// and palette threads, hot-key actions, overlays) is the portable runtime's;
// until it is plugged in at startRun/stopRun, a run shows a black frame.
#include "apps/lumio-scr/saver_window.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "gfx/colour.h"
#include "platform/shared_memory.h"
#include "platform/win32/dib_presenter.h"
#include "platform/win32/screen_saver.h"
#include "runtime/command_line.h"

namespace lumio::scr {

namespace {

using win32::DefScreenSaverProc;

// Written by the window thread, read by the display thread.
struct SaverWindowState {
    SharedBlockPtr block;
    std::atomic<int32_t> userInputSeen{0};
    std::atomic<int32_t> mouseIgnore{0};
    std::atomic<int32_t> running{0};
    uint32_t creationTick = 0;
    uint32_t saverStartTick = 0;
    bool fullScreen = false;
};
SaverWindowState state;

// Keys that act on the run and never end it.
bool isHotKey(WPARAM vk) {
    switch (vk) {
    case VK_TAB: case VK_SHIFT: case VK_ESCAPE: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_DELETE: case 'I': case 'S': case 'T': case 'W': case VK_ADD: case VK_SUBTRACT:
    case VK_F1: case VK_F2: case VK_F3: case VK_F4: case VK_F5: case VK_F6: case VK_F7: case VK_F8: case VK_F9:
    case VK_F11: case VK_F12:
        return true;
    default:
        return vk >= '0' && vk <= '9';
    }
}

void paintBlack(HWND hwnd, HDC dc) {
    RECT r{};
    GetClientRect(hwnd, &r);
    SelectClipRgn(dc, nullptr);
    PatBlt(dc, 0, 0, r.right, r.bottom, BLACKNESS);
}

// Seam for the display run: the portable runtime starts its display thread
// here. Until then the run presents one black 8-bit frame.
void startRun(HWND hwnd) {
    state.running = 1;
    if (state.saverStartTick == 0) state.saverStartTick = GetTickCount();
    RECT r{};
    GetClientRect(hwnd, &r);
    const int width = r.right, height = r.bottom, pitch = (width + 3) & ~3;
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> frame(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    const std::array<gfx::PaletteEntry, gfx::kLogicalEntries> dark{};
    HDC dc = GetDC(hwnd);
    win32::DibPresenter presenter;
    presenter.present(dc, 0, 0, width, height, frame, pitch, gfx::makeColourTable(dark));
    ReleaseDC(hwnd, dc);
}

// Seam: asks the display run to end and waits for it.
void stopRun() { state.running = 0; }

bool closePasswordCheck(HWND hwnd) {
    if (!win32::isWindows9x() || !win32::screenSaverPasswordSet()) return true;
    DWORD graceSeconds = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Winlogon", 0, KEY_READ,
                      &key) == ERROR_SUCCESS) {
        char text[16] = {};
        DWORD size = sizeof text - 1, type = 0;
        if (RegQueryValueExA(key, "ScreenSaverGracePeriod", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            for (const char* p = text; *p >= '0' && *p <= '9' && graceSeconds < 100000; ++p)
                graceSeconds = graceSeconds * 10 + static_cast<DWORD>(*p - '0');
        }
        RegCloseKey(key);
    }
    if (GetTickCount() - state.saverStartTick < graceSeconds * 1000) return true;
    return win32::verifySaverPassword(hwnd);
}

LRESULT onCreate() {
    // Seam: the runtime's start-up sequence (settings key, counters, options)
    // runs here; without the shared block there is no saver.
    state.block = openSharedBlock();
    if (!state.block) return -1;
    state.creationTick = GetTickCount();
    state.fullScreen = !win32::saverIsPreview();
    return 0;
}

void onDestroy(HWND hwnd) {
    if (!state.block) return;
    // Seam: the runtime's bookkeeping (counters, "Active" after a test run).
    state.block.reset();
    ShowWindow(hwnd, SW_HIDE);
    if (state.fullScreen) {
        HWND desktop = GetDesktopWindow();
        SetForegroundWindow(desktop);
        InvalidateRect(desktop, nullptr, TRUE);
    }
}

LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        return onCreate();
    case WM_ERASEBKGND:
        if (!state.running && state.block) startRun(hwnd);
        else paintBlack(hwnd, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_CLOSE:
        if (isPreviewRun(GetCommandLineA())) return DefScreenSaverProc(hwnd, msg, wp, lp);
        if (state.userInputSeen && closePasswordCheck(hwnd)) {
            stopRun();
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        onDestroy(hwnd);
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (LOWORD(wp) == 0) return 0; // losing the focus does not end the saver
        break;
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        state.userInputSeen = 1;
        break;
    case WM_MOUSEMOVE:
        if (state.mouseIgnore) return 0;
        state.userInputSeen = 1;
        break;
    case WM_KEYDOWN:
        if (isHotKey(wp)) return 0; // seam: the runtime's hot-key actions
        state.userInputSeen = 1;
        break;
    case WM_POWERBROADCAST:
        return DefWindowProcA(hwnd, msg, wp, lp);
    default:
        break;
    }
    return DefScreenSaverProc(hwnd, msg, wp, lp);
}

} // namespace

void writeException(const char* text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Screen Saver.Lumio", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "Exception", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(lstrlenA(text) + 1));
    RegCloseKey(key);
}

LRESULT CALLBACK ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A failure must not leave a full-screen window nobody can close.
    try {
        return handle(hwnd, msg, wp, lp);
    } catch (...) {
        writeException("ScreenSaverProc");
        win32::postSaverQuit(kExitException);
        return 0;
    }
}

} // namespace lumio::scr
