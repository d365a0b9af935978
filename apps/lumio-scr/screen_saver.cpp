/*
 * Turns one start of the process into a full-screen saver, a preview inside another window, a
 * configuration dialog or a password change, as the command line asks. In the two window roles the
 * loop hands messages to frameworkWindowProc, which calls the program's procedure, and
 * DefScreenSaverProc supplies the default answers. Closing also runs by messages: input posts
 * WM_CLOSE, its default handling destroys the window, and WM_DESTROY posts the quit that ends the
 * loop. The global g is shared by all these steps, so saverProc has to be stored there before a
 * window is created.
 */
#include "apps/lumio-scr/screen_saver.h"

#include <imm.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/command_line.h"

namespace lumio::scr {

namespace {

// Mouse travel (pixels, either axis) that a full-screen saver takes as the user
// coming back; smaller jitter and the move the window system reports when the
// window appears under a still cursor are not.
constexpr int kMouseThreshold = 4;

// cursorAtStart means nothing until cursorKnown is true. Nothing clears quitPosted, so the first
// quit is final for the process.
struct Framework {
    WNDPROC saverProc = nullptr;
    bool preview = false;
    bool quitPosted = false;
    UINT queryCancelAutoPlay = 0;
    POINT cursorAtStart{};
    bool cursorKnown = false;
    HMODULE passwordLibrary = nullptr;
};
Framework g;

// A number above UINTPTR_MAX is refused rather than cut short: in a 32-bit build 0x100000010 would
// otherwise become handle 0x10. Callers get null for a missing number, a number too large or a
// window that no longer exists.
HWND windowFromNumber(const CommandLineRole& r) {
    if (!r.hasWindow || r.window > UINTPTR_MAX) return nullptr;
    HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(r.window));
    return IsWindow(w) ? w : nullptr;
}

// Posted, not sent, so the handling of the current message finishes before WM_CLOSE can destroy
// the window.
void askToClose(HWND hwnd) { PostMessageA(hwnd, WM_CLOSE, 0, 0); }

// The library's own window procedure: set-up the program's procedure should
// not have to repeat, then the program's procedure, then the end of the loop.
LRESULT CALLBACK frameworkWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        ImmAssociateContext(hwnd, nullptr);
        // Taken before the program's procedure sees WM_CREATE. If the call fails, the first
        // WM_MOUSEMOVE supplies the starting point instead.
        g.cursorKnown = GetCursorPos(&g.cursorAtStart) != FALSE;
        break;
    case WM_SETCURSOR:
        if (!g.preview) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    default:
        break;
    }
    const LRESULT answer = g.saverProc(hwnd, msg, wp, lp);
    // Comes after the program's procedure because the first code posted wins: a failure code
    // posted during its clean-up must get in ahead of this 0.
    if (msg == WM_DESTROY) postSaverQuit(0);
    return answer;
}

bool registerSaverClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = frameworkWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kSaverClassName;
    return RegisterClassA(&wc) != 0;
}

int messageLoop() {
    MSG msg{};
    BOOL got;
    // GetMessageA answers 0 for WM_QUIT and -1 for an error, so a plain truth test would keep
    // looping on errors. After WM_QUIT, wParam holds the code given to PostQuitMessage.
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got == 0 ? static_cast<int>(msg.wParam) : kExitInvalid;
}

int runSaverWindow(HINSTANCE instance, HWND host) {
    g.preview = host != nullptr;
    if (!g.preview) {
        // Only one full-screen saver: a second start just brings the first forward.
        if (HWND running = FindWindowA(kSaverClassName, kFullScreenTitle)) {
            SetForegroundWindow(running);
            return kExitNormal;
        }
    }
    if (!registerSaverClass(instance)) return kExitInvalid;
    bool toldSystem = false;
    if (!g.preview && isWindows9x() && screenSaverPasswordSet()) {
        // Held for the whole run: verifySaverPassword loads and frees the same library at each
        // attempt, and this reference keeps it from being unloaded in between.
        g.passwordLibrary = LoadLibraryA("PASSWORD.CPL");
        BOOL previous = FALSE;
        toldSystem = SystemParametersInfoA(SPI_SCREENSAVERRUNNING, TRUE, &previous, 0) != FALSE;
    }
    g.queryCancelAutoPlay = RegisterWindowMessageA("QueryCancelAutoPlay");

    HWND hwnd = nullptr;
    if (g.preview) {
        RECT client{};
        GetClientRect(host, &client);
        hwnd = CreateWindowExA(0, kSaverClassName, kPreviewTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               client.right - client.left, client.bottom - client.top, host, nullptr, instance,
                               nullptr);
    } else {
        const RECT r = virtualScreen();
        hwnd = CreateWindowExA(WS_EX_TOPMOST, kSaverClassName, kFullScreenTitle,
                               WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
        if (hwnd) SetForegroundWindow(hwnd);
    }
    const int code = hwnd ? messageLoop() : kExitInvalid;

    // Withdrawn only if the system accepted the announcement; left standing, Windows 9x would go
    // on behaving as if a saver were running.
    if (toldSystem) {
        BOOL previous = FALSE;
        SystemParametersInfoA(SPI_SCREENSAVERRUNNING, FALSE, &previous, 0);
    }
    if (g.passwordLibrary) FreeLibrary(g.passwordLibrary);
    g.passwordLibrary = nullptr;
    return code;
}

int changePassword(HWND owner) {
    if (!isWindows9x()) return kExitInvalid;
    using ChangeFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    if (HMODULE mpr = LoadLibraryA("MPR.DLL")) {
        if (auto change = reinterpret_cast<ChangeFn>(reinterpret_cast<void*>(GetProcAddress(mpr, "PwdChangePasswordA"))))
            change("SCRSAVE", owner, 0, nullptr);
        FreeLibrary(mpr);
    }
    return kExitNormal;
}

} // namespace

RECT virtualScreen() {
    RECT r{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    const int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Systems that don't know these metrics answer 0, and the clip box of the screen's device
    // context is used instead. Otherwise the origin may be negative: left -1280 with a width of
    // 3200 gives right 1920.
    if (cx == 0 || cy == 0) {
        HDC screen = GetDC(nullptr);
        GetClipBox(screen, &r);
        ReleaseDC(nullptr, screen);
        return r;
    }
    r.right = r.left + cx;
    r.bottom = r.top + cy;
    return r;
}

bool isWindows9x() { return (GetVersion() & 0x80000000u) != 0; }
bool saverIsPreview() { return g.preview; }

void postSaverQuit(int code) {
    if (g.quitPosted) return;
    g.quitPosted = true;
    PostQuitMessage(code);
}

bool screenSaverPasswordSet() {
    DWORD value = 0, size = sizeof value, type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const LONG rc = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

bool verifySaverPassword(HWND hwnd) {
    using VerifyFn = BOOL(WINAPI*)(HWND);
    HMODULE lib = LoadLibraryA("PASSWORD.CPL");
    if (!lib) return true;
    bool allowed = true;
    if (auto verify = reinterpret_cast<VerifyFn>(reinterpret_cast<void*>(GetProcAddress(lib, "VerifyScreenSavePwd"))))
        allowed = verify(hwnd) != FALSE;
    FreeLibrary(lib);
    return allowed;
}

LRESULT CALLBACK DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g.preview) return DefWindowProcA(hwnd, msg, wp, lp);
    // A failed registration leaves 0, which is also WM_NULL; without the first test that empty
    // message would close the saver.
    if (msg != 0 && msg == g.queryCancelAutoPlay) {
        askToClose(hwnd);
        return TRUE; // and cancel the autoplay
    }
    switch (msg) {
    case WM_ACTIVATE: // low word WA_INACTIVE
    case WM_ACTIVATEAPP:
        if (LOWORD(wp) == 0) askToClose(hwnd);
        break;
    case WM_MOUSEMOVE: {
        // Read in screen coordinates, like cursorAtStart, while lp holds client ones. Travel
        // counts from the start and not from the last move, so slow drift adds up: from x = 100,
        // moving to 104 is still ignored and 105 closes.
        POINT now{};
        if (!GetCursorPos(&now)) break;
        if (!g.cursorKnown) {
            g.cursorAtStart = now;
            g.cursorKnown = true;
        } else if (std::abs(now.x - g.cursorAtStart.x) > kMouseThreshold ||
                   std::abs(now.y - g.cursorAtStart.y) > kMouseThreshold) {
            askToClose(hwnd);
        }
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        askToClose(hwnd);
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wp itself, so they are masked off: 0xF142 becomes
        // 0xF140, which is SC_SCREENSAVE.
        if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_NEXTWINDOW || (wp & 0xFFF0) == SC_PREVWINDOW)
            return 0; // no second saver, no task switching out of this one
        break;
    case WM_CLOSE:
        // Returning 0 keeps the window open, since it is DefWindowProcA that destroys it on
        // WM_CLOSE.
        if (isWindows9x() && screenSaverPasswordSet() && !verifySaverPassword(hwnd)) return 0;
        break;
    case WM_DESTROY:
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int runScreenSaver(HINSTANCE instance, const char* commandLine, const ScreenSaverProgram& program) {
    g.saverProc = program.saverProc;
    const CommandLineRole role = parseRole(argumentsAfterProgramName(commandLine ? commandLine : ""));
    switch (role.role) {
    case RunRole::Configure: {
        HWND owner = nullptr;
        if (role.letter == 'C') {
            owner = windowFromNumber(role);
            if (!owner) owner = GetForegroundWindow();
        }
        DialogBoxParamA(instance, MAKEINTRESOURCEA(kConfigureDialogResource), owner, program.configureDialog, 0);
        return kExitNormal;
    }
    case RunRole::Saver:
        return runSaverWindow(instance, nullptr);
    case RunRole::Preview: {
        // A null host must stop here: runSaverWindow takes null to mean full screen, so a preview
        // whose host is gone would cover the monitors.
        HWND host = windowFromNumber(role);
        return host ? runSaverWindow(instance, host) : kExitInvalid;
    }
    case RunRole::PasswordChange: {
        HWND owner = windowFromNumber(role);
        return changePassword(owner ? owner : GetForegroundWindow());
    }
    case RunRole::Invalid:
        break;
    }
    return kExitInvalid;
}

} // namespace lumio::scr
