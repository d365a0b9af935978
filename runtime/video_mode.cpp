/*
 * Stores a display mode per device as a binary value and switches to it for the length of a saver
 * run. Reading goes through decodeStoredMode, so malformed data looks the same as no stored mode.
 * Fewer than two monitors means the exclusive path, more means per-device settings, and the lists
 * and the switch both make that choice. SaverVideoMode remembers what it changed, so leave()
 * undoes just that and must follow enter().
 */
#include "runtime/video_mode.h"

#include <cstdio>

#include "base/bytes.h"
#include "runtime/command_line.h"
#include "store/settings.h"

namespace lumio {

namespace {

// DEVMODEA field offsets and the flags of the fields the stored mode sets.
constexpr std::size_t kSpecVersionAt = 32, kSizeAt = 36, kDriverExtraAt = 38, kFieldsAt = 40, kBitsAt = 104,
                      kWidthAt = 108, kHeightAt = 112, kFrequencyAt = 120;
constexpr uint16_t kSpecVersion = 0x0401;
constexpr uint32_t kFieldBits = 0x00040000, kFieldWidth = 0x00080000, kFieldHeight = 0x00100000,
                   kFieldFrequency = 0x00400000;
constexpr uint32_t kMaxSide = 65535;

bool knownDepth(uint32_t bits) {
    switch (bits) {
    case 1: case 2: case 4: case 8: case 15: case 16: case 24: case 32: return true;
    default: return false;
    }
}

// 0 and 1 both stand for the hardware's default rate, as in DEVMODE.
bool defaultRefresh(uint32_t frequency) { return frequency <= 1; }

} // namespace

std::array<uint8_t, kStoredModeSize> encodeStoredMode(const DisplayMode& mode) {
    // Zeroed first, so the DEVMODE fields not set below are stored as 0.
    std::array<uint8_t, kStoredModeSize> b{};
    put16(b, kSpecVersionAt, kSpecVersion);
    put16(b, kSizeAt, static_cast<uint16_t>(kStoredModeSize));
    put16(b, kDriverExtraAt, 0);
    put32(b, kFieldsAt, kFieldBits | kFieldWidth | kFieldHeight | kFieldFrequency);
    put32(b, kBitsAt, mode.bitsPerPixel);
    put32(b, kWidthAt, mode.width);
    put32(b, kHeightAt, mode.height);
    put32(b, kFrequencyAt, mode.frequency);
    return b;
}

std::optional<DisplayMode> decodeStoredMode(std::span<const uint8_t> data) {
    // The length is tested first, so the reads at fixed offsets stay inside the data.
    if (data.size() != kStoredModeSize || get16(data, kSizeAt) != kStoredModeSize) return std::nullopt;
    DisplayMode m{get32(data, kBitsAt), get32(data, kWidthAt), get32(data, kHeightAt), get32(data, kFrequencyAt)};
    if (!knownDepth(m.bitsPerPixel) || m.width == 0 || m.height == 0 || m.width > kMaxSide || m.height > kMaxSide)
        return std::nullopt;
    return m;
}

std::string storedModeValueName(std::string_view device) {
    return std::string(device.empty() ? kDefaultDisplayDevice : device);
}

std::optional<DisplayMode> readStoredMode(std::string_view device) {
    RegValue v;
    if (settingsStore().getValue(RegRoot::CurrentUser, saverKeyPath(), storedModeValueName(device), v) != kRegOk)
        return std::nullopt;
    return decodeStoredMode(v.data);
}

bool writeStoredMode(std::string_view device, const DisplayMode& mode) {
    const auto bytes = encodeStoredMode(mode);
    return CreateSaverKey() && SetSaverValue(storedModeValueName(device), kRegBinary, bytes);
}

bool clearStoredMode(std::string_view device) {
    // With no saver key there is nothing to clear, which counts as success.
    if (!KeyExists(saverKeyPath())) return true;
    return settingsStore().deleteValue(RegRoot::CurrentUser, saverKeyPath(), storedModeValueName(device)) == kRegOk;
}

uint32_t colourCount(uint32_t bitsPerPixel) {
    // Shifting a 32-bit 1 by 32 is undefined and the result would not fit, so such depths get the
    // largest value; 8 gives 256.
    return bitsPerPixel >= 32 ? 4294967295u : uint32_t{1} << bitsPerPixel;
}

std::string modeText(const DisplayMode& mode) {
    // Blanks before the colour count by depth, so the usual depths line up.
    const char* lead = "";
    switch (mode.bitsPerPixel) {
    case 8: lead = "     "; break;
    case 15: lead = "    "; break;
    case 16: lead = "   "; break;
    case 24: lead = "  "; break;
    case 32: lead = " "; break;
    default: break;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s%lu colors at %ux%u", lead,
                  static_cast<unsigned long>(colourCount(mode.bitsPerPixel)), mode.width, mode.height);
    std::string out = text;
    if (defaultRefresh(mode.frequency)) {
        out += " (default refresh)";
    } else {
        std::snprintf(text, sizeof text, " %uHz", mode.frequency);
        out += text;
    }
    return out;
}

std::string shortModeText(uint32_t colours, int width, int height) {
    char text[64];
    std::snprintf(text, sizeof text, "%lu colors at %dx%d", static_cast<unsigned long>(colours), width, height);
    return text;
}

std::vector<DisplayDevice> listDisplayDevices(VideoModeSystem& system) {
    if (system.monitorCount() < 2) return {DisplayDevice{"", std::string(kDefaultDisplayDescription)}};
    return system.attachedDevices();
}

std::vector<DisplayMode> listDisplayModes(VideoModeSystem& system, std::string_view device) {
    // The device name plays no part on a single monitor.
    if (system.monitorCount() < 2) return system.exclusiveModes();
    return system.settingsModes(device);
}

bool offersMode(std::span<const DisplayMode> modes, const DisplayMode& mode) {
    for (const DisplayMode& m : modes) {
        if (m.bitsPerPixel != mode.bitsPerPixel || m.width != mode.width || m.height != mode.height) continue;
        // The test is one-sided: a wanted rate of 0 or 1 accepts any listed rate, while a wanted
        // 75 needs a listed 75.
        if (defaultRefresh(mode.frequency) || m.frequency == mode.frequency) return true;
    }
    return false;
}

int autoConfigure256(VideoModeSystem& system) {
    int stored = 0;
    for (const DisplayDevice& d : listDisplayDevices(system)) {
        // A device whose present mode cannot be read is passed over and keeps its stored mode.
        const std::optional<DisplayMode> now = system.currentMode(d.name);
        if (!now) continue;
        std::optional<DisplayMode> candidate;
        // No early exit, so a later match replaces an earlier one and the last in the list wins.
        for (const DisplayMode& m : listDisplayModes(system, d.name))
            if (m.bitsPerPixel == 8 && m.width == now->width && m.height == now->height) candidate = m;
        if (!candidate) continue;
        candidate->frequency = 0;
        if (writeStoredMode(d.name, *candidate)) ++stored;
    }
    return stored;
}

SaverWindowPlace SaverVideoMode::enter(std::string_view commandLine, WindowNumber window, Screen screen) {
    // A preview run returns before entered_ is set, so it does not use up the one switch.
    if (entered_ || isPreviewRun(commandLine)) return SaverWindowPlace::Unchanged;
    // Set before the size test: a window too small on the first call also ends the matter for this
    // object.
    entered_ = true;
    if (screen.clientWidth < screen.width || screen.clientHeight < screen.height) return SaverWindowPlace::Unchanged;
    if (system_.monitorCount() < 2) {
        const std::optional<DisplayMode> stored = readStoredMode(kDefaultDisplayDevice);
        if (!stored) return SaverWindowPlace::Unchanged;
        const std::vector<DisplayMode> offered = system_.exclusiveModes();
        if (offersMode(offered, *stored)) {
            DisplayMode mode = *stored;
            // A stored 1 is passed on as 0, so the exclusive path sees one form of the default
            // rate.
            if (defaultRefresh(mode.frequency)) mode.frequency = 0;
            exclusive_ = system_.setExclusiveMode(window, mode);
        }
        // Reached whenever a valid mode was stored, even if it was not offered and no switch took
        // place.
        return SaverWindowPlace::ScreenSize;
    }
    for (const DisplayDevice& d : system_.attachedDevices()) {
        const std::optional<DisplayMode> stored = readStoredMode(d.name);
        if (!stored || !offersMode(system_.settingsModes(d.name), *stored)) continue;
        // Remembered only on success, so leave() resets no device that was never switched.
        if (system_.changeDeviceMode(d.name, *stored)) changedDevices_.push_back(d.name);
    }
    return SaverWindowPlace::VirtualScreen;
}

// Both records of change are cleared whatever the outcome, so a second call does nothing and
// answers true. entered_ stays set, so enter() cannot switch again afterwards.
bool SaverVideoMode::leave() {
    bool ok = true;
    if (exclusive_) ok = system_.restoreExclusiveMode();
    exclusive_ = false;
    for (const std::string& device : changedDevices_) system_.resetDeviceMode(device);
    changedDevices_.clear();
    return ok;
}

} // namespace lumio
