#pragma once
// The palette engine: all colour movement comes from rewriting the 236 logical
// entries many times a second, never from redrawing. Each colour channel
// (red, green, blue) runs its own generator: a row of 236 intensity bytes read
// from a wave table. Every "Seconds" a channel gets a new row and morphs to
// it; in between it cycles (the row shifts by "Direction" entries per step and
// the vacated entries are generated fresh), and events now and then reverse
// the direction or jump the wave position. "Scale" sets the channel's
// brightness as the row is copied into the palette.
//
// Settings that belong to a display (read and written by the settings store):
//   controls[parameter][channel]  one PaletteControl per parameter and channel
//   channelEffect[0..3]           red, green, blue, and the common "All" value
//   customPalette                 the 236 custom colours
// Everything else is animation state.
//
// Threads: the palette thread runs GenerateAllChannels once and then
// RunPaletteStep every PaletteStepDelay milliseconds. Anyone else who changes
// the engine while that thread runs (display loaders, the Random module, the
// saver's keys) holds a PaletteBusyGuard for the change: the palette thread
// then skips its steps, and the guard waits for a step in progress to end.
// The colours shown are published through atomics (PaletteColourTable), so
// the presenter may read them from any thread at any time.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/colour.h"
#include "palette/custom_palette.h"
#include "palette/wave.h"
#include "platform/clock.h"

namespace lumio {

inline constexpr int kPaletteChannels = 3;  // red, green, blue
inline constexpr int kPaletteParameters = 10;
inline constexpr int kAllChannels = 3;      // channelEffect index of the common value
inline constexpr uint8_t kReservedFlag = 1; // every logical entry is animatable

// Parameter indices into PaletteEngine::controls and the limit arrays.
struct PaletteParameter {
    enum : int32_t {
        Scale = 0,      // brightness in percent, applied when copying into the palette
        Density = 1,    // stride through the wave table per entry
        FadeFactor = 2, // stride of the Fade envelope
        RampDecay = 3,  // stride of the Ramp envelope
        Seconds = 4,    // seconds between new generations
        CycleRate = 5,  // milliseconds between palette steps (red's value is used)
        Event = 6,      // palette steps between events; 3000 = never
        Direction = 7,  // entries shifted per step while cycling; sign = direction
        MorphRate = 8,  // morph position increment per step
        Intensity = 9,  // gain of each generated entry in percent, clipped to 255
    };
};

// What a channel does at its next generation (channelEffect values).
struct ChannelEffect {
    enum : int32_t {
        Ramp = 0,     // bright bursts that decay to black
        Fade = 1,     // the row swells and fades with a sine envelope
        Smooth = 2,   // a clean wave
        Coarse = 3,   // a wave with random bumps
        Blackout = 4, // the channel stays black
        Random = 5,   // Ramp one time in six, otherwise as drawn
        Custom = 6,   // entries come from customPalette
    };
};
inline constexpr std::array<std::string_view, 7> kChannelEffectNames = {
    "Ramp", "Fade", "Smooth", "Coarse", "Blackout", "Random", "Custom"};
inline constexpr std::array<std::string_view, kPaletteChannels> kPaletteChannelNames = {"Red", "Green",
                                                                                        "Blue"};

// One row of the defaults table: the stored name, the label on the palette
// page, the default control and the limits. Identical for the three channels.
struct PaletteParameterInfo {
    std::string_view storedName;
    std::string_view label;
    int32_t value, source, rangeLo, rangeHi, sense;
    int32_t absMin, absMax, modulatable;
};
inline constexpr std::array<PaletteParameterInfo, kPaletteParameters> kPaletteParameterTable = {{
    // stored name   page label         value src  lo   hi  sense  min  max  mod
    {"Scale",      "Brightness",      100,  0,   0,  100, 7,     0,   100, 1},
    {"Density",    "Color Frequency", 6,    1,   1,  12,  7,     1,   80,  1},
    {"FadeFactor", "Fade Frequency",  14,   0,   1,  200, 7,     1,   300, 1},
    {"RampDecay",  "Ramp Frequency",  14,   0,   1,  200, 7,     1,   300, 1},
    {"Seconds",    "Duration",        16,   0,   10, 30,  7,     0,   300, 0},
    {"CycleRate",  "Cycle Rate",      30,   0,   10, 60,  7,     10,  200, 0},
    {"Event",      "Event Rate",      1000, 0,   10, 600, 7,     0,   3000, 0},
    {"Direction",  "Direction",       1,    0,   -3, 3,   7,     -50, 50,  1},
    {"MorphRate",  "Morph Rate",      9,    1,   6,  16,  7,     1,   64,  1},
    {"Intensity",  "Intensity",       100,  0,   0,  100, 7,     0,   200, 1},
}};
inline constexpr int32_t kEventNever = 3000;
inline constexpr uint32_t kForceChangeDelayMs = 500;

// One parameter of one channel, shaped like a module's control slot:
// `source` 0 "Set" (fixed), 1 "Random" (drawn at each generation), 2 and above
// modulated by the control evaluator; `sense` 1..10; `oscPhase` the
// evaluator's running state. The default fields hold the built-in defaults:
// the settings writer omits controls equal to them, the reader starts from them.
struct PaletteControl {
    int32_t source = 0;
    int32_t value = 0;
    int32_t rangeLo = 0;
    int32_t rangeHi = 0;
    int32_t sense = 0;
    int32_t defaultValue = 0;
    int32_t defaultSource = 0;
    int32_t defaultRangeLo = 0;
    int32_t defaultRangeHi = 0;
    int32_t defaultSense = 0;
    float oscPhase = 0.0f;
};

using ChannelRow = std::array<uint8_t, gfx::kLogicalEntries>;
template <class T>
using PerChannel = std::array<T, kPaletteChannels>;

struct PaletteEngine {
    PaletteEntries logPalette{}; // what the last step produced; flags kReservedFlag
    PerChannel<ChannelRow> current{}, morphFrom{}, morphTo{};
    PerChannel<int32_t> waveIndex{}, waveStep{}, wavePhase{};
    std::array<int32_t, kPaletteParameters> absMin{}, absMax{}, modulatable{};
    std::array<PerChannel<PaletteControl>, kPaletteParameters> controls{}; // [parameter][channel]
    std::array<int32_t, 4> channelEffect{};                                // red, green, blue, all
    PerChannel<int32_t> fadeOn{}, rampOn{}, roughWave{}, blackout{}, morphPos{}, morphStep{},
        eventCount{}, customOn{}, morphing{}, durationMs{};
    PerChannel<uint32_t> nextChange{}; // tick of the next generation; 0 = at the next step
    int32_t paletteChanged = 0;
    PaletteEntries customPalette{};

    // Each engine owns its wave tables and Ramp memory, so engines never
    // disturb one another.
    PerChannel<std::array<int32_t, kWaveTableSize>> waveTable{};
    PerChannel<int32_t> rampPrevious{};
    Clock* clock = nullptr;

    // The colours last handed to the screen, as 0x00RRGGBB, and a count of
    // the hand-overs; readable from any thread.
    std::array<std::atomic<uint32_t>, gfx::kLogicalEntries> shownColours{};
    std::atomic<uint32_t> shownSerial{0};
};

// Set while a display's palette settings are being rewritten; the palette
// thread skips its steps meanwhile. A count, so guards may nest.
extern std::atomic<int32_t> paletteBusy;
// Palette steps since the last new generation began (counts up to 237).
extern std::atomic<int32_t> stepsSinceChange;

// Holds paletteBusy for its lifetime; the constructor returns once no step
// is running. Do not hold one on the palette thread itself.
class PaletteBusyGuard {
public:
    PaletteBusyGuard();
    ~PaletteBusyGuard();
    PaletteBusyGuard(const PaletteBusyGuard&) = delete;
    PaletteBusyGuard& operator=(const PaletteBusyGuard&) = delete;
};

// Seeds the process generator with the clock, sets the defaults and fills the
// custom colours with a random gradient. Null when memory runs out.
std::unique_ptr<PaletteEngine> CreatePaletteEngine(Clock& clock);
void DestroyPaletteEngine(std::unique_ptr<PaletteEngine>& engine);

// The defaults table for every control and limit, and idle channels whose
// next generation is due at once. Channel effects and custom colours stay.
void ResetPaletteDefaults(PaletteEngine& engine);

// First rows of all three channels, shown without a morph.
void GenerateAllChannels(PaletteEngine& engine);
// A new generation of channel c: draws the Random parameters, evaluates the
// modulated ones, applies the channel effect, builds the wave table and
// computes the whole row into current[c].
void GenerateChannel(PaletteEngine& engine, int32_t c, uint32_t now);
// Computes current[c][i] from the channel's wave (or custom colours) at its
// wave position and advances the position (not for a blacked-out channel).
void GenerateEntry(PaletteEngine& engine, int32_t c, int32_t i);

// One palette step: new generations that are due, morphing or cycling, then
// brightness into logPalette and out to the shown colours. Unlike on a
// true-colour device of old, the palette never freezes: every step's colours
// reach the screen through the colour table.
void StepPalette(PaletteEngine& engine);
// Shifts channel c's row by its "Direction" and generates the vacated
// entries, outward from the old edge.
void CycleChannel(PaletteEngine& engine, int32_t c);
// Per channel, every "Event" + 2 steps: reverse the direction or jump the
// wave position (a coin toss). "Event" 3000 never fires.
void PaletteEvents(PaletteEngine& engine);
// All channels start a new generation once `delayMs` has passed: 500 ms when
// the Random module switches displays, 0 for the saver's key.
void ForcePaletteChange(PaletteEngine& engine, uint32_t delayMs = kForceChangeDelayMs);

// The palette thread's step: StepPalette then PaletteEvents, unless the
// palette is busy. Answers 1 when it stepped.
int32_t RunPaletteStep(PaletteEngine& engine);
// Milliseconds between palette steps: red's "CycleRate" (at least 1).
int32_t PaletteStepDelay(const PaletteEngine& engine);

// The 30 source codes in [parameter][channel] order, for the loaders'
// fallBackFromSound, and back.
inline constexpr int kPaletteSourceCount = kPaletteParameters * kPaletteChannels;
std::array<int32_t, kPaletteSourceCount> PaletteSources(const PaletteEngine& engine);
void SetPaletteSources(PaletteEngine& engine, const std::array<int32_t, kPaletteSourceCount>& sources);

// The shown colours: the 236 logical entries, and the full 256-entry table
// with the static colours for presenting a frame.
PaletteEntries ShownPaletteEntries(const PaletteEngine& engine);
gfx::ColourTable PaletteColourTable(const PaletteEngine& engine);

} // namespace lumio
