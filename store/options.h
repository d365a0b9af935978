#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumio {

// The global options of the saver's key with their defaults.
struct Options {
    int32_t priority = 64;      // "Priority": 128 High, 32 Normal, 64 Low
    int32_t preview = 1;        // "Preview": quick previews
    int32_t slowCpu = 1;        // "SlowCPU"
    int32_t showInfo = 1;       // "ShowInfo"
    int32_t showName = 0;       // "ShowName": seconds, 0..120
    int32_t autoRun = 0;        // "AutoRun"
    int32_t autoGain = 1;       // "AutoGain"
    int32_t blankTimeout = 241; // "BlankTimeout": minutes 0..240, 241 never
    int32_t captureScale = 100; // "CaptureScale": percent 1..100
    int32_t captureTile = 0;    // "CaptureTile"
    int32_t homingRate = 10;    // "HomingRate": 0..1000, 1000 off
    int32_t durationMod = 0;    // "DurationMod": seconds -100..100
    int32_t disableMouse = 0;   // "DisableMouse"
    int32_t speed = 0;          // "Speed": 0..30; missing means by processor clock
    int32_t gracePeriod = 6;    // "ScreenSaverGracePeriod": seconds 0..900
};

// The process's options. Read at window creation and by the configuration
// program before their threads start; later re-reads happen on the thread
// that owns the run.
Options& saverOptions();

// "Speed" from the processor clock: above 300 MHz 6, 234..300 5, 201..233 3,
// otherwise 0.
int32_t defaultAnimationSpeed(uint32_t mhz);
// How the processor clock is measured (the runtime installs its probe); with
// none, a missing "Speed" counts as a fast processor.
void setProcessorMhzProbe(uint32_t (*probe)());

// When the saver's key opens: the sound options go back to their start values
// ("SlowCPU" 1, "AutoGain" 1, "ShowInfo" 1, "ShowName" 0, "AutoRun" 0,
// "HomingRate" 10), then every value present replaces its option. A value out
// of its range leaves the option as it was. Then the grace period and
// "Speed". The shared block gets the sound copies and its enable flags.
void ReadOptions(Options& options = saverOptions());
// Creates the key and writes every option: 4-byte REG_BINARY values,
// "Speed" as REG_DWORD, the grace period as a decimal string in Winlogon.
void WriteOptions(const Options& options = saverOptions());

// The names of the values WriteOptions writes under the saver's key, "Speed" included.
std::vector<std::string_view> OptionValueNames();

// Step 1 of the display store's start: the sound options' start values, with
// "HomingRate" at 1000.
void resetStartOptions(Options& options = saverOptions());

} // namespace lumio
