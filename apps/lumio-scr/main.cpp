// LUMIO.SCR entry. The screen-saver framework (run modes, saver window) grows
// here; for now every role opens and closes a window and exits cleanly.
#include <windows.h>

#include "base/version.h"

namespace {

LRESULT CALLBACK stubProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = stubProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "WindowsScreenSaverClass";
    if (!RegisterClassA(&wc)) return -1;
    const std::string title = "Lumio " + lumio::formatVersion(lumio::productVersion());
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_POPUP, 0, 0, 16, 16,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd) return -1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
