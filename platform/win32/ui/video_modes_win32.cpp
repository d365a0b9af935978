/*
 * Lists, changes and restores display modes, per device through the settings calls and for a
 * full-screen window through DirectDraw. DirectDraw queries use a short-lived object, while
 * setExclusiveMode keeps its own until restoreExclusiveMode. Alongside, global atomics record what
 * is changed, so that restoreVideoModesNow can undo it without that object or its lock. A mode
 * change is recorded before it is made, so a crash during the switch is covered as well.
 */
#include "platform/win32/ui/video_modes_win32.h"

#include <windows.h>
#include <ddraw.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumio {

namespace {

// {B3A6F3E0-2B43-11CF-A2DE-00AA00B93356}, defined here so nothing links dxguid.
constexpr GUID kDirectDraw2Interface = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

// What this process changed, readable from a crashing thread: plain atomics
// and fixed fields, no locks.
constexpr int kMaxChangedDevices = 16;
// True from just before the exclusive mode is set until it has been given back; the crash path
// reads this because it must not wait for lock_.
std::atomic<bool> g_exclusiveHeld{false};
std::array<std::array<char, CCHDEVICENAME + 1>, kMaxChangedDevices> g_changedDevices{};
std::atomic<int> g_changedCount{0};

// A device is listed once however often its mode changes. With all 16 fields in use a further one
// is not recorded.
void noteChangedDevice(std::string_view device) {
    const int n = g_changedCount.load();
    for (int i = 0; i < n; ++i)
        if (std::string_view(g_changedDevices[static_cast<std::size_t>(i)].data()) == device) return;
    if (n == kMaxChangedDevices) return;
    auto& field = g_changedDevices[static_cast<std::size_t>(n)];
    const std::size_t len = std::min(device.size(), field.size() - 1);
    device.copy(field.data(), len);
    field[len] = '\0';
    // Published last, so a thread that sees the new count also finds the name complete.
    g_changedCount.store(n + 1);
}

void forgetChangedDevice(std::string_view device) {
    const int n = g_changedCount.load();
    for (int i = 0; i < n; ++i) {
        if (std::string_view(g_changedDevices[static_cast<std::size_t>(i)].data()) != device) continue;
        // The last name fills the gap, as order does not matter: with three names, dropping the
        // first moves the third to index 0 and leaves a count of 2.
        g_changedDevices[static_cast<std::size_t>(i)] = g_changedDevices[static_cast<std::size_t>(n - 1)];
        g_changedCount.store(n - 1);
        return;
    }
}

// An empty name becomes null, which the settings calls take as the default display. The pointer is
// good only while the caller's string lives.
const char* deviceArgument(const std::string& device) { return device.empty() ? nullptr : device.c_str(); }

DisplayMode modeOf(const DEVMODEA& dm) {
    return {dm.dmBitsPerPel, dm.dmPelsWidth, dm.dmPelsHeight, dm.dmDisplayFrequency};
}

// One IDirectDraw2 object with its use of DDRAW.DLL (the system counts the loads).
class DirectDraw {
public:
    // DirectDrawCreate gives the first interface, which is traded here for IDirectDraw2. A failure
    // answers null with the library let go, so an existing DirectDraw has both members set.
    static std::unique_ptr<DirectDraw> create() {
        HMODULE library = LoadLibraryA("DDRAW.DLL");
        if (!library) return nullptr;
        using CreateFn = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);
        auto createFn = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreate")));
        IDirectDraw* first = nullptr;
        IDirectDraw2* second = nullptr;
        if (createFn && SUCCEEDED(createFn(nullptr, &first, nullptr)) && first) {
            first->QueryInterface(kDirectDraw2Interface, reinterpret_cast<void**>(&second));
            first->Release();
        }
        if (!second) {
            FreeLibrary(library);
            return nullptr;
        }
        return std::unique_ptr<DirectDraw>(new DirectDraw(library, second));
    }
    ~DirectDraw() {
        // The object's code lives in the library, so it must go before the library can be
        // unloaded.
        object_->Release();
        FreeLibrary(library_);
    }
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;
    IDirectDraw2* operator->() const { return object_; }

private:
    DirectDraw(HMODULE library, IDirectDraw2* object) : library_(library), object_(object) {}
    HMODULE library_;
    IDirectDraw2* object_;
};

// Called once per mode by EnumDisplayModes, with the vector of exclusiveModes as context;
// DDENUMRET_OK asks for the next mode. The refresh rate counts only when its flag is set,
// otherwise 0 is stored.
HRESULT WINAPI collectMode(LPDDSURFACEDESC desc, LPVOID context) {
    auto* modes = static_cast<std::vector<DisplayMode>*>(context);
    const DWORD refresh = (desc->dwFlags & DDSD_REFRESHRATE) ? desc->dwRefreshRate : 0;
    modes->push_back({desc->ddpfPixelFormat.dwRGBBitCount, desc->dwWidth, desc->dwHeight, refresh});
    return DDENUMRET_OK;
}

class WindowsVideoModes final : public VideoModeSystem {
public:
    int monitorCount() override {
        const int n = GetSystemMetrics(SM_CMONITORS);
        return n > 0 ? n : 1;
    }

    std::vector<DisplayDevice> attachedDevices() override {
        std::vector<DisplayDevice> devices;
        DISPLAY_DEVICEA dd{};
        dd.cb = sizeof dd;
        for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &dd, 0); ++i) {
            if (dd.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) devices.push_back({dd.DeviceName, dd.DeviceString});
            // The call fills the structure, so each round starts with it cleared and its size set
            // again, which the system requires.
            dd = {};
            dd.cb = sizeof dd;
        }
        return devices;
    }

    std::vector<DisplayMode> settingsModes(std::string_view device) override {
        const std::string name(device);
        std::vector<DisplayMode> modes;
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        for (DWORD i = 0; EnumDisplaySettingsA(deviceArgument(name), i, &dm); ++i) {
            modes.push_back(modeOf(dm));
            dm = {};
            dm.dmSize = sizeof dm;
        }
        return modes;
    }

    std::optional<DisplayMode> currentMode(std::string_view device) override {
        const std::string name(device);
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        if (!EnumDisplaySettingsA(deviceArgument(name), ENUM_CURRENT_SETTINGS, &dm)) return std::nullopt;
        return modeOf(dm);
    }

    bool changeDeviceMode(std::string_view device, const DisplayMode& mode) override {
        const std::string name(device);
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        dm.dmBitsPerPel = mode.bitsPerPixel;
        dm.dmPelsWidth = mode.width;
        dm.dmPelsHeight = mode.height;
        dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        // 0 and 1 stand for the hardware's default, so the field stays out of dmFields and the
        // system chooses; 75, say, is asked for explicitly.
        if (mode.frequency > 1) {
            dm.dmDisplayFrequency = mode.frequency;
            dm.dmFields |= DM_DISPLAYFREQUENCY;
        }
        // Noted first, so a crash right after the switch still puts it back.
        noteChangedDevice(name);
        // CDS_FULLSCREEN makes the change temporary: the stored settings stay as they were, so
        // resetDeviceMode can go back to them with a null mode.
        if (ChangeDisplaySettingsExA(deviceArgument(name), &dm, nullptr, CDS_FULLSCREEN, nullptr) ==
            DISP_CHANGE_SUCCESSFUL)
            return true;
        forgetChangedDevice(name);
        return false;
    }

    void resetDeviceMode(std::string_view device) override {
        const std::string name(device);
        ChangeDisplaySettingsExA(deviceArgument(name), nullptr, nullptr, 0, nullptr);
        forgetChangedDevice(name);
    }

    bool exclusiveModeUsable(WindowNumber window) override {
        std::unique_ptr<DirectDraw> dd = DirectDraw::create();
        return dd && SUCCEEDED((*dd)->SetCooperativeLevel(windowOf(window), DDSCL_NORMAL));
    }

    std::vector<DisplayMode> exclusiveModes() override {
        std::vector<DisplayMode> modes;
        std::unique_ptr<DirectDraw> dd = DirectDraw::create();
        if (!dd || FAILED((*dd)->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) return modes;
        (*dd)->EnumDisplayModes(DDEDM_REFRESHRATES, nullptr, &modes, collectMode);
        return modes;
    }

    // Taking and giving back the mode sends the window messages, so no lock is
    // held meanwhile; the lock guards only the object kept between the two.
    bool setExclusiveMode(WindowNumber window, const DisplayMode& mode) override {
        if (holdsExclusiveMode()) return false;
        std::unique_ptr<DirectDraw> dd = DirectDraw::create();
        if (!dd) return false;
        HWND hwnd = windowOf(window);
        if (FAILED((*dd)->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT)))
            return false;
        // Raised before the switch, so a crash during SetDisplayMode is covered too; lowered again
        // if the switch fails.
        g_exclusiveHeld.store(true);
        if (FAILED((*dd)->SetDisplayMode(mode.width, mode.height, mode.bitsPerPixel, mode.frequency, 0))) {
            (*dd)->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
            g_exclusiveHeld.store(false);
            return false;
        }
        std::lock_guard guard(lock_);
        exclusive_ = std::move(dd);
        exclusiveWindow_ = hwnd;
        return true;
    }

    bool holdsExclusiveMode() override {
        std::lock_guard guard(lock_);
        return exclusive_ != nullptr;
    }

    // Moves the object out under the lock, so of two callers one does the work and the other
    // answers true at once, as does a call with nothing held.
    bool restoreExclusiveMode() override {
        std::unique_ptr<DirectDraw> dd;
        HWND hwnd = nullptr;
        {
            std::lock_guard guard(lock_);
            dd = std::move(exclusive_);
            hwnd = exclusiveWindow_;
            exclusiveWindow_ = nullptr;
        }
        if (!dd) return true;
        const bool restored = SUCCEEDED((*dd)->RestoreDisplayMode());
        (*dd)->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        // Released before the flag falls, so the crash path stays responsible until the mode is
        // fully given back.
        dd.reset();
        g_exclusiveHeld.store(false);
        return restored;
    }

private:
    static HWND windowOf(WindowNumber n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(n)); }

    std::mutex lock_;
    std::unique_ptr<DirectDraw> exclusive_;
    HWND exclusiveWindow_ = nullptr;
};

LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
std::once_flag g_crashRestoreInstalled;

LONG WINAPI restoreOnCrash(EXCEPTION_POINTERS* info) {
    win32::restoreVideoModesNow();
    return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void restoreOnTerminate() {
    win32::restoreVideoModesNow();
    if (g_previousTerminate) g_previousTerminate();
    // A terminate handler must not return, so this ends the process if the previous one does.
    std::abort();
}

} // namespace

VideoModeSystem& systemVideoModes() {
    static WindowsVideoModes modes;
    return modes;
}

namespace win32 {

void restoreVideoModesNow() {
    // The desktop's stored mode comes back for the primary screen, which is
    // what the exclusive mode changed, and for each device switched.
    if (g_exclusiveHeld.exchange(false)) ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
    for (int n = g_changedCount.exchange(0); n > 0; --n)
        ChangeDisplaySettingsExA(g_changedDevices[static_cast<std::size_t>(n - 1)].data(), nullptr, nullptr, 0, nullptr);
}

void installVideoModeCrashRestore() {
    // A second installation would find restoreOnCrash as the previous filter and make it call
    // itself without end.
    std::call_once(g_crashRestoreInstalled, [] {
        g_previousFilter = SetUnhandledExceptionFilter(restoreOnCrash);
        g_previousTerminate = std::set_terminate(restoreOnTerminate);
    });
}

} // namespace win32

} // namespace lumio
