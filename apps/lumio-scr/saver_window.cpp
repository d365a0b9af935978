// ScreenSaverProc: the saver window's messages around the portable display run
// (display and palette threads, hot keys, mouse filter, start-up and end).
#include "apps/lumio-scr/saver_window.h"

#include <memory>
#include <optional>

#include "apps/lumio-scr/overlay_windows.h"
#include "apps/lumio-scr/saver_video_mode.h"
#include "apps/lumio-scr/screen_saver.h"
#include "apps/lumio-scr/texture_gdi.h"
#include "platform/pointer.h"
#include "platform/processes.h"
#include "platform/shared_memory.h"
#include "platform/win32/ui/dib_frame.h"
#include "platform/win32/ui/gdi_presenter.h"
#include "runtime/captures.h"
#include "runtime/command_line.h"
#include "runtime/companion.h"
#include "runtime/display_run.h"
#include "runtime/hot_keys.h"
#include "runtime/run_state.h"
#include "runtime/saver_start.h"
#include "runtime/services.h"
#include "runtime/store_link.h"

namespace lumio::scr {

namespace {

class SpeakerBeep final : public Beep {
public:
    void tone(uint32_t frequencyHz, uint32_t durationMs) override { ::Beep(frequencyHz, durationMs); }
};

bool reachesScreenBottom(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    HDC screen = GetDC(nullptr);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    return r.bottom == height;
}

// The cursor in the window's client coordinates, so the figures that follow
// it find it in a preview window as well as on the whole screen.
class WindowPointer final : public Pointer {
public:
    explicit WindowPointer(HWND window) : window_(window) {}
    std::optional<gfx::Point> position() const override {
        POINT p{};
        if (!GetCursorPos(&p) || !ScreenToClient(window_, &p)) return std::nullopt;
        return gfx::Point{static_cast<int>(p.x), static_cast<int>(p.y)};
    }

private:
    HWND window_;
};

// The window and screen side of the run; the boxes and captures are the
// saver window's, which outlives its runs.
class WindowHost final : public RunHost {
public:
    WindowHost(HWND window, OverlaySet* overlays, ScreenCaptures* captures)
        : window_(window), pointer_(window), overlays_(overlays), captures_(captures),
          depth_(screenBitsPerPixel()) {}
    // The priority codes are the system's own classes (128 high, 32 normal, 64 idle).
    void setPriorityClass(int32_t priorityClass) override {
        SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(priorityClass));
    }
    void threadStarted(RunThread thread) override {
        SetThreadPriority(GetCurrentThread(),
                          thread == RunThread::Display ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_NORMAL);
    }
    // The player starts playing only from a window that reaches the screen's
    // bottom (full screen, never a preview).
    bool launchCompanion() override {
        return lumio::launchCompanion(true, reachesScreenBottom(window_), runProgramCommand);
    }
    void flush() override { GdiFlush(); }
    const Pointer* pointer() override { return &pointer_; }
    // The display thread's run ended (or blanked) with the video mode changed:
    // the window's thread puts the desktop's back.
    void leaveSaverMode() override { PostMessageA(window_, kLeaveVideoModeMessage, 0, 0); }
    void giveUpVideoMode() override { PostMessageA(window_, kLeaveVideoModeMessage, 0, 0); }
    OverlaySet* overlays() override { return overlays_; }
    ScreenCaptures* captures() override { return captures_; }
    int screenDepth() override { return depth_; }

private:
    HWND window_;
    WindowPointer pointer_;
    OverlaySet* overlays_;
    ScreenCaptures* captures_;
    const int depth_;
};

// One window's run: its frame (a DIB section plug-ins draw on with GDI),
// presenter, host and store link.
struct WindowRun {
    WindowRun(HWND window, int width, int height, SharedBlock block, OverlaySet* overlays, ScreenCaptures* captures)
        : frame(width, height), presenter(window), host(window, overlays, captures),
          run(host, presenter, store, frame.surface(), systemClock(), block) {}
    win32::DibFrame frame;
    win32::GdiPresenter presenter;
    WindowHost host;
    StoreLink store;
    DisplayRun run;
};

class WindowActions final : public SaverWindowActions {
public:
    explicit WindowActions(HWND window) : window_(window) {}
    void blankOverScreen() override;
    void invalidateForRestart() override { InvalidateRect(window_, nullptr, TRUE); }

private:
    HWND window_;
};

struct SaverWindow {
    SharedBlockPtr mapping;
    SharedBlock block;
    TestDisplayInstall testDisplay;
    std::unique_ptr<OverlayWindows> overlays;
    // Failures need no text here: the error beep says it.
    ScreenCaptures captures{setDesktopWallpaper, {}};
    std::unique_ptr<WindowRun> run;
    SpeakerBeep beep;
    bool fullScreen = false;
    bool countedFullScreen = false;
};
SaverWindow saver;

void paintBlack(HWND hwnd, HDC dc) {
    RECT r{};
    GetClientRect(hwnd, &r);
    SelectClipRgn(dc, nullptr);
    PatBlt(dc, 0, 0, r.right, r.bottom, BLACKNESS);
}

void WindowActions::blankOverScreen() {
    const RECT r = virtualScreen();
    SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC dc = GetDC(window_);
    paintBlack(window_, dc);
    ReleaseDC(window_, dc);
}

Key keyOf(WPARAM vk) {
    if (vk >= '0' && vk <= '9') return static_cast<Key>(static_cast<int32_t>(Key::Digit0) + static_cast<int32_t>(vk - '0'));
    switch (vk) {
    case VK_TAB: return Key::Tab;
    case VK_SHIFT: return Key::Shift;
    case VK_ESCAPE: return Key::Escape;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_DELETE: return Key::Delete;
    case 'I': return Key::I;
    case 'S': return Key::S;
    case 'T': return Key::T;
    case 'W': return Key::W;
    case VK_ADD: return Key::Add;
    case VK_SUBTRACT: return Key::Subtract;
    case VK_F1: return Key::F1;
    case VK_F2: return Key::F2;
    case VK_F3: return Key::F3;
    case VK_F4: return Key::F4;
    case VK_F5: return Key::F5;
    case VK_F6: return Key::F6;
    case VK_F7: return Key::F7;
    case VK_F8: return Key::F8;
    case VK_F9: return Key::F9;
    case VK_F11: return Key::F11;
    case VK_F12: return Key::F12;
    default: return Key::Other;
    }
}

bool closePasswordCheck(HWND hwnd) {
    if (!isWindows9x() || !screenSaverPasswordSet()) return true;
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
    if (GetTickCount() - runState().saverStartTick.load() < graceSeconds * 1000) return true;
    return verifySaverPassword(hwnd);
}

LRESULT onCreate(HWND hwnd) {
    saver.mapping = openSharedBlock();
    if (!saver.mapping) return -1; // no block, no saver
    saver.block = sharedBlockView(*saver.mapping);
    useBeep(&saver.beep);
    if (!saverWindowCreated(saver.block, GetCommandLineA(), GetTickCount(), saver.testDisplay)) return -1;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT screen = virtualScreen();
    saver.fullScreen = client.right == screen.right - screen.left && client.bottom == screen.bottom - screen.top;
    return 0;
}

void onEraseBackground(HWND hwnd, HDC dc) {
    const bool running = saver.run && saver.run->run.displayThreadActive();
    if (running || !saver.block.valid()) {
        paintBlack(hwnd, dc);
        return;
    }
    if (!saver.run) {
        if (saver.fullScreen && !enterSaverVideoMode(hwnd)) {
            paintBlack(hwnd, dc);
            return;
        }
        RECT client{};
        GetClientRect(hwnd, &client);
        // The boxes take the style of the screen as the run finds it (after
        // its video mode).
        saver.overlays = std::make_unique<OverlayWindows>(screenBitsPerPixel());
        saver.overlays->create(hwnd);
        saver.run = std::make_unique<WindowRun>(hwnd, client.right, client.bottom, saver.block,
                                                &saver.overlays->set(), &saver.captures);
        if (saver.fullScreen && !saver.countedFullScreen) {
            saver.block.setFullScreenCount(saver.block.fullScreenCount() + 1);
            saver.countedFullScreen = true;
        }
    }
    saver.run->run.startDisplayThread();
}

// Asks the display thread to stop and waits up to 2 s; answers whether it ended.
bool stopRun() {
    if (!saver.run) return true;
    saver.run->run.stopDisplayThread();
    return saver.run->run.displayThreadFinished();
}

void onDestroy(HWND hwnd) {
    if (!saver.block.valid()) return;
    const bool stopped = stopRun();
    leaveSaverVideoMode(hwnd);
    saverWindowDestroyed(saver.block, saver.countedFullScreen, saver.testDisplay, stopped);
    // Still drawing after the wait: its modules, palette and frame must not be
    // freed under it. "Active" and the counters are back; the process ends
    // here and the system takes back the rest.
    if (!stopped) ExitProcess(0);
    saver.run.reset();
    saver.overlays.reset();
    useBeep(nullptr);
    saver.block = SharedBlock();
    saver.mapping.reset();
    ShowWindow(hwnd, SW_HIDE);
    if (saver.fullScreen) {
        HWND desktop = GetDesktopWindow();
        SetForegroundWindow(desktop);
        InvalidateRect(desktop, nullptr, TRUE);
    }
}

LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    RunState& state = runState();
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd);
    case WM_ERASEBKGND:
        onEraseBackground(hwnd, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_CLOSE:
        if (isPreviewRun(GetCommandLineA())) return DefScreenSaverProc(hwnd, msg, wp, lp);
        if (state.userInputSeen.load() && closePasswordCheck(hwnd)) {
            stopRun();
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        onDestroy(hwnd);
        return 0;
    case WM_SIZE:
        if (saver.overlays) saver.overlays->setArea(hwnd);
        break;
    case kLeaveVideoModeMessage:
        leaveSaverVideoMode(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (LOWORD(wp) == 0) return 0; // losing the focus does not end the saver
        break;
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        state.userInputSeen.store(1);
        break;
    case WM_MOUSEMOVE:
        if (!handleMouseMove(state, GetTickCount())) return 0;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        WindowActions actions(hwnd);
        KeyContext keys{state, saver.block, saver.run ? &saver.run->run : nullptr, &actions};
        const Key key = keyOf(wp);
        const bool handled = msg == WM_KEYDOWN ? handleKeyDown(keys, key, GetKeyState(VK_LSHIFT) < 0)
                                               : handleKeyUp(keys, key);
        if (handled) return 0;
        break;
    }
    case WM_POWERBROADCAST:
        return DefWindowProcA(hwnd, msg, wp, lp);
    default:
        break;
    }
    return DefScreenSaverProc(hwnd, msg, wp, lp);
}

} // namespace

LRESULT CALLBACK ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A failure must not leave a full-screen window nobody can close.
    try {
        return handle(hwnd, msg, wp, lp);
    } catch (...) {
        writeException("ScreenSaverProc");
        postSaverQuit(kExitException);
        return 0;
    }
}

} // namespace lumio::scr
