#pragma once
// The display devices and their video modes, as the saver switches them for
// a run and the Video Mode page lists them. Two ways to a mode exist on
// Windows: the exclusive full-screen mode of one window (DirectDraw, used on
// a single monitor) and the settings of each display device (used with two
// or more); the portable rules of which to take are runtime/video_mode.h's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// One video mode: colour depth, size, refresh (0 or 1: the adapter's default).
struct DisplayMode {
    uint32_t bitsPerPixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frequency = 0;
    bool operator==(const DisplayMode&) const = default;
};

// A display device attached to the desktop: the name the system reports
// ("\\.\DISPLAY1") and its description.
struct DisplayDevice {
    std::string name;
    std::string description;
};

// A window as a number (the saver's window handle).
using WindowNumber = uint64_t;

class VideoModeSystem {
public:
    virtual ~VideoModeSystem() = default;
    virtual int monitorCount() = 0;
    virtual std::vector<DisplayDevice> attachedDevices() = 0;
    // The device's modes as its settings list them; the current one.
    virtual std::vector<DisplayMode> settingsModes(std::string_view device) = 0;
    virtual std::optional<DisplayMode> currentMode(std::string_view device) = 0;
    // Switches a device for a full-screen run (temporary: the system's stored
    // mode stays); back to the stored mode.
    virtual bool changeDeviceMode(std::string_view device, const DisplayMode& mode) = 0;
    virtual void resetDeviceMode(std::string_view device) = 0;

    // The exclusive path of the primary screen: whether it is there for this
    // window (0: the desktop), the modes it offers, taking a mode for a window
    // and giving it back (false when giving it back failed).
    virtual bool exclusiveModeUsable(WindowNumber window) = 0;
    virtual std::vector<DisplayMode> exclusiveModes() = 0;
    virtual bool setExclusiveMode(WindowNumber window, const DisplayMode& mode) = 0;
    virtual bool holdsExclusiveMode() = 0;
    virtual bool restoreExclusiveMode() = 0;
};

// This system's devices and modes. Built for Windows (platform/win32/ui);
// the Linux program switches no modes.
VideoModeSystem& systemVideoModes();

} // namespace lumio
