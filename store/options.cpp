/*
 * Keeps the process's options in step with the registry and the shared block. A table ties each
 * 4-byte value name to its field and limits, and reading, writing and listing names all follow it;
 * speed and the grace period are handled apart. Start values are set first and stored values laid
 * over them, then the sound copies are published.
 */
#include "store/options.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/shared_block.h"
#include "store/settings.h"

namespace lumio {

namespace {

std::atomic<uint32_t (*)()> g_mhzProbe{nullptr};

// The 4-byte options in the order WriteOptions writes them, with their limits.
struct OptionField {
    const char* name;
    int32_t Options::*field;
    int32_t lo, hi;
};
constexpr OptionField kFields[] = {
    {"SlowCPU", &Options::slowCpu, 0, 1},
    {"Priority", &Options::priority, 32, 128},
    {"ShowInfo", &Options::showInfo, 0, 1},
    {"ShowName", &Options::showName, 0, 120},
    {"Preview", &Options::preview, 0, 1},
    {"AutoRun", &Options::autoRun, 0, 1},
    {"AutoGain", &Options::autoGain, 0, 1},
    {"BlankTimeout", &Options::blankTimeout, 0, 241},
    {"CaptureScale", &Options::captureScale, 1, 100},
    {"CaptureTile", &Options::captureTile, 0, 1},
    {"HomingRate", &Options::homingRate, 0, 1000},
    {"DurationMod", &Options::durationMod, -100, 100},
    {"DisableMouse", &Options::disableMouse, 0, 1},
};

// The table's range 32..128 would let 100 through, so ReadOptions asks this as well.
bool validPriority(int32_t v) { return v == 32 || v == 64 || v == 128; }

// The values both the start reset and the options read begin from; they
// differ only in the homing rate.
void presetOptions(Options& o, int32_t homingRate) {
    o.slowCpu = 1;
    o.autoGain = 1;
    o.showInfo = 1;
    o.showName = 0;
    o.autoRun = 0;
    o.homingRate = homingRate;
}

// Both enable flags are set to 1 on each publish, whatever the options say. Without a valid block
// nothing happens.
void publishSoundOptions(const Options& o) {
    SharedBlock block = processSharedBlock();
    if (!block.valid()) return;
    block.setSlowCpu(o.slowCpu);
    block.setAutoGain(o.autoGain);
    block.setPaletteSoundEnabled(1);
    block.setModulesSoundEnabled(1);
}

} // namespace

Options& saverOptions() {
    static Options options;
    return options;
}

int32_t defaultAnimationSpeed(uint32_t mhz) {
    if (mhz > 300) return 6;
    if (mhz > 233) return 5;
    if (mhz < 201) return 0;
    return 3;
}

void setProcessorMhzProbe(uint32_t (*probe)()) { g_mhzProbe.store(probe); }

void resetStartOptions(Options& o) {
    presetOptions(o, 1000);
    publishSoundOptions(o);
}

void ReadOptions(Options& o) {
    if (KeyExists(saverKeyPath())) {
        // Fields the preset does not touch, such as durationMod, keep their earlier value when the
        // stored one is missing or out of range.
        presetOptions(o, 10);
        for (const OptionField& f : kFields) {
            auto v = GetSaverInt(f.name);
            if (!v || *v < f.lo || *v > f.hi) continue;
            if (f.field == &Options::priority && !validPriority(*v)) continue;
            o.*f.field = *v;
        }
        publishSoundOptions(o);
    }

    // Decimal seconds 0..900; anything else (atoi of a longer number would
    // overflow) keeps the default.
    o.gracePeriod = kDefaultGracePeriod;
    if (auto g = settingsStore().readString(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod");
        g && g->size() < 32) {
        const long seconds = std::strtol(g->c_str(), nullptr, 10);
        if (seconds >= 0 && seconds <= 900) o.gracePeriod = static_cast<int32_t>(seconds);
    }

    if (auto s = GetSaverInt("Speed"); s && *s >= 0 && *s <= 30) {
        o.speed = *s;
    } else {
        // Without a probe 1000 MHz is assumed, which gives speed 6. A stored speed out of range,
        // such as 31, ends here too.
        uint32_t (*probe)() = g_mhzProbe.load();
        o.speed = defaultAnimationSpeed(probe ? probe() : 1000);
    }
}

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> OptionValueNames() {
    std::vector<std::string_view> names;
    for (const OptionField& f : kFields) names.push_back(f.name);
    names.push_back("Speed");
    return names;
}

void WriteOptions(const Options& o) {
    CreateSaverKey();
    // Values go out as they stand; the limits apply on reading. A durationMod of 150 is written,
    // and the next ReadOptions passes over it.
    for (const OptionField& f : kFields) SetSaverInt(f.name, o.*f.field, kRegBinary);
    SettingsStore& s = settingsStore();
    s.createKey(RegRoot::LocalMachine, kWinlogonKeyPath);
    s.writeString(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod", std::to_string(o.gracePeriod));
    SetSaverInt("Speed", o.speed, kRegDword);
}

} // namespace lumio
