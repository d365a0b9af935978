#pragma once
// Video modes for saver runs: the mode stored per display device, the lists
// the Video Mode page shows, "Auto Configure", and the switch at a saver's
// start with the way back at its end. The system's side is
// platform/video_modes.h; everything here is portable and tested with a
// stand-in system.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_modes.h"

namespace lumio {

// The device of a single-monitor system, and the value name of its stored mode.
inline constexpr std::string_view kDefaultDisplayDevice = "\\\\.\\Display1";
inline constexpr std::string_view kDefaultDisplayDescription = "Default Display";

// The stored form: a 156-byte DEVMODEA (dmSize 156, dmDriverExtra 0) of
// which the depth, size and refresh are used.
inline constexpr std::size_t kStoredModeSize = 156;
std::array<uint8_t, kStoredModeSize> encodeStoredMode(const DisplayMode& mode);
// None for data of another size, another dmSize, or a depth or size no
// display has.
std::optional<DisplayMode> decodeStoredMode(std::span<const uint8_t> data);

// The value named after the device under the saver's key; an empty device
// name means the single-monitor device.
std::string storedModeValueName(std::string_view device);
std::optional<DisplayMode> readStoredMode(std::string_view device);
bool writeStoredMode(std::string_view device, const DisplayMode& mode);
bool clearStoredMode(std::string_view device);

// 2 to the power of the depth; 32 bits (and beyond) show as 4294967295.
uint32_t colourCount(uint32_t bitsPerPixel);
// The list text: the colour count right-aligned by depth, " colors at",
// " WxH", then " nHz" or " (default refresh)".
std::string modeText(const DisplayMode& mode);
// "%lu colors at %dx%d", the form of the box that shows the desktop's mode.
std::string shortModeText(uint32_t colours, int width, int height);

// The devices the page lists: on a single monitor one entry without a name,
// "Default Display"; otherwise the attached devices.
std::vector<DisplayDevice> listDisplayDevices(VideoModeSystem& system);
// A device's modes: the exclusive path's on a single monitor (none without
// it), the device's settings otherwise.
std::vector<DisplayMode> listDisplayModes(VideoModeSystem& system, std::string_view device);
// Whether a list offers the mode: same depth and size, and the same refresh
// unless the mode asks for the default one.
bool offersMode(std::span<const DisplayMode> modes, const DisplayMode& mode);

// For every listed device: the last 8-bit mode at the device's present size,
// with the default refresh, becomes its stored mode; a device without one
// keeps what it had. Answers how many devices got a mode.
int autoConfigure256(VideoModeSystem& system);

// How the saver window is to be placed after a switch or its undoing.
enum class SaverWindowPlace { Unchanged, ScreenSize, VirtualScreen };

// The mode switch of one saver run.
class SaverVideoMode {
public:
    explicit SaverVideoMode(VideoModeSystem& system) : system_(system) {}
    SaverVideoMode(const SaverVideoMode&) = delete;
    SaverVideoMode& operator=(const SaverVideoMode&) = delete;

    struct Screen {
        int clientWidth = 0, clientHeight = 0; // the saver window's client area
        int width = 0, height = 0;             // the virtual screen
    };
    // A preview ("/P" or "/L" anywhere in the command line) or a window
    // smaller than the screen changes nothing. Otherwise each stored mode the
    // device really offers is taken: through the exclusive path on a single
    // monitor, per device with more. A stored mode the device does not list
    // is never applied. Once per run: the switch itself makes the window
    // erase again, and that erase must not switch a second time.
    SaverWindowPlace enter(std::string_view commandLine, WindowNumber window, Screen screen);
    // Puts back every change this run made, once; false when giving the
    // exclusive mode back failed.
    bool leave();
    bool changed() const { return exclusive_ || !changedDevices_.empty(); }
    // Where the window goes after leave(): over the virtual screen again.
    static constexpr SaverWindowPlace kPlaceAfterLeave = SaverWindowPlace::VirtualScreen;

private:
    VideoModeSystem& system_;
    bool entered_ = false;
    bool exclusive_ = false;
    std::vector<std::string> changedDevices_;
};

} // namespace lumio
