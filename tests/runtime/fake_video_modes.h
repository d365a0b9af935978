#pragma once
// A stand-in for the system's displays: devices with mode lists and current
// modes, an exclusive path that can be missing, and a log of every switch,
// so the saver's and the Video Mode page's decisions can be checked.
#include <map>
#include <string>
#include <vector>

#include "platform/video_modes.h"

namespace lumio {

class FakeVideoModes final : public VideoModeSystem {
public:
    struct Device {
        DisplayDevice id;
        std::vector<DisplayMode> modes;
        DisplayMode current;
        DisplayMode desktop; // what a reset puts back
    };

    int monitors = 1;
    std::vector<Device> devices;
    bool exclusiveThere = true;   // DirectDraw installed
    bool exclusiveSetFails = false;
    bool changeFails = false;
    std::vector<std::string> log; // "exclusive 640x480x8", "change \\.\DISPLAY2 ...", "reset ...", "restore"

    // One monitor (the exclusive path lists the same modes) or several devices.
    static FakeVideoModes single(std::vector<DisplayMode> modes, DisplayMode current) {
        FakeVideoModes f;
        f.devices.push_back({{"\\\\.\\DISPLAY1", "Fake Adapter"}, std::move(modes), current, current});
        return f;
    }

    Device* find(std::string_view name) {
        for (Device& d : devices)
            if (d.id.name == name || (name.empty() && &d == &devices.front())) return &d;
        return nullptr;
    }

    int monitorCount() override { return monitors; }
    std::vector<DisplayDevice> attachedDevices() override {
        std::vector<DisplayDevice> out;
        for (const Device& d : devices) out.push_back(d.id);
        return out;
    }
    std::vector<DisplayMode> settingsModes(std::string_view device) override {
        Device* d = find(device);
        return d ? d->modes : std::vector<DisplayMode>{};
    }
    std::optional<DisplayMode> currentMode(std::string_view device) override {
        Device* d = find(device);
        if (!d) return std::nullopt;
        return d->current;
    }
    bool changeDeviceMode(std::string_view device, const DisplayMode& mode) override {
        log.push_back("change " + std::string(device) + " " + text(mode));
        Device* d = find(device);
        if (!d || changeFails) return false;
        d->current = mode;
        return true;
    }
    void resetDeviceMode(std::string_view device) override {
        log.push_back("reset " + std::string(device));
        if (Device* d = find(device)) d->current = d->desktop;
    }
    bool exclusiveModeUsable(WindowNumber) override { return exclusiveThere; }
    std::vector<DisplayMode> exclusiveModes() override {
        return exclusiveThere && !devices.empty() ? devices.front().modes : std::vector<DisplayMode>{};
    }
    bool setExclusiveMode(WindowNumber, const DisplayMode& mode) override {
        log.push_back("exclusive " + text(mode));
        if (!exclusiveThere || exclusiveSetFails || devices.empty()) return false;
        held = true;
        devices.front().current = mode;
        return true;
    }
    bool holdsExclusiveMode() override { return held; }
    bool restoreExclusiveMode() override {
        log.push_back("restore");
        if (held) devices.front().current = devices.front().desktop;
        held = false;
        return true;
    }

    static std::string text(const DisplayMode& m) {
        return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel) + "@" +
               std::to_string(m.frequency);
    }

private:
    bool held = false;
};

} // namespace lumio
