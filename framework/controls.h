#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/checks.h"
#include "base/strings.h"

namespace lumio {

struct ModuleContext;
struct ModuleLists;

// ---------------------------------------------------------------------------
// Sources. The codes are what the settings store; the configuration page lists
// them in kSourceListOrder (a control that is not modulatable offers only the
// first two).
// ---------------------------------------------------------------------------
inline constexpr int32_t kSourceSet = 0;        // "Set": the value as set
inline constexpr int32_t kSourceRandom = 1;     // "Random": drawn anew at each start
inline constexpr int32_t kSourceOscillate = 2;  // "Oscillate": sine, base speed 0.0025
inline constexpr int32_t kSourceVolume = 3;     // "Volume": mean of left and right
inline constexpr int32_t kSourceLeft = 4;       // "Left"
inline constexpr int32_t kSourceRight = 5;      // "Right"
inline constexpr int32_t kSourceFirstBand = 6;  // "150Hz" .. code 21 "18KHz"
inline constexpr int32_t kSourceLastBand = 21;
inline constexpr int32_t kSourceOscFast = 22;   // "Osc - Fast", 0.025
inline constexpr int32_t kSourceOscSlow = 23;   // "Osc - Slow", 0.00025
inline constexpr int32_t kSourceOscEven = 24;   // "Osc - Even"
inline constexpr int32_t kSourceOscOdd = 25;    // "Osc - Odd"
inline constexpr int32_t kSourceToggle = 26;    // "Toggle": range ends only
inline constexpr int32_t kSourceTglFast = 27;   // "Tgl - Fast"
inline constexpr int32_t kSourceTglSlow = 28;   // "Tgl - Slow"
inline constexpr int32_t kSourceVolEven = 29;   // "Vol - Even"
inline constexpr int32_t kSourceVolOdd = 30;    // "Vol - Odd"
inline constexpr int32_t kSourceNoise = 31;     // "Noise": new random value every evaluation
inline constexpr int kSourceCount = 32;
// The range of a control's "Sense".
inline constexpr int32_t kMinSense = 1;
inline constexpr int32_t kMaxSense = 10;

inline constexpr std::array<int32_t, kSourceCount> kSourceListOrder = {
    0, 1, 2, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 3, 4, 5,
    6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// The name shown for a source code; "" for an unknown code.
std::string_view sourceName(int32_t source);
// The code of a source name (exact spelling); -1 when unknown.
int32_t sourceFromName(std::string_view name);
// Sound sources: 3..21, 29, 30. Moving sources: everything above 1.
bool isSoundSource(int32_t source);
inline bool isMovingSource(int32_t source) { return source > kSourceRandom; }

// ---------------------------------------------------------------------------
// One control of a module. The default copies let "Reset" restore a module
// and let the settings writers store only what differs from the defaults.
// ---------------------------------------------------------------------------
inline constexpr int kControlSlots = 32;
inline constexpr std::size_t kControlNameSize = kNameSize; // 31 characters + terminator

struct ControlSlot {
    int32_t defined = 0;                     // 1 when the kind declared this slot
    std::array<char, kControlNameSize> name{}; // settings-file key and page label
    int32_t registrySlot = 0;                // N of "Control"N etc.; -1 = settings files only
    int32_t source = 0, defaultSource = 0;   // source code
    int32_t value = 0, defaultValue = 0;     // "Control"
    int32_t rangeLo = 0, rangeHi = 0;        // "RangeLo", "RangeHi"; lo > hi reverses moving sources
    int32_t defaultRangeLo = 0, defaultRangeHi = 0;
    int32_t absMin = 0, absMax = 0;          // the limits the user may choose from
    int32_t sense = 0, defaultSense = 0;     // 1..10: oscillator speed / sound smoothing ("Sense")
    float oscPhase = 0.0f;                   // oscillator phase or smoothed sound level
    int32_t modulatable = 0;                 // 1 = every source; 0 = only "Set" and "Random"

    std::string_view nameText() const { return fieldText(name); }
};

using ControlTable = std::array<ControlSlot, kControlSlots>;

// A slot number the code names (a kind's slot enum), as an index into the
// table. One outside 0..31 is a programming error, stopped at once where
// LUMIO_CHECKS is on; numbers that come from outside (a plug-in's definer, a
// file) are checked where they arrive and refused there, in every build.
inline std::size_t checkedSlot(int slot) {
    LUMIO_EXPECT(slot >= 0 && slot < kControlSlots);
    return static_cast<std::size_t>(slot);
}

// Declares slot `slot` (0..31) of a module: 12 arguments in this order. Also
// empties the module's imagePath (so "Reset" forgets a Bitmap's file). Names
// longer than 31 characters are cut. Answers 1; 0 for a slot outside 0..31.
int32_t defineControl(ModuleContext& ctx, int32_t slot, int32_t registrySlot, std::string_view name,
                      int32_t absMin, int32_t absMax, int32_t rangeLo, int32_t rangeHi, int32_t value,
                      int32_t source, int32_t sense, int32_t modulatable);

// The "Random" draw over a range, as module and palette controls take it:
// min(lo, hi) + rand() mod (|hi - lo| + 1).
int32_t randomInRange(int32_t rangeLo, int32_t rangeHi);
// The "Random" draw for every slot whose source is "Random".
void randomizeControls(ModuleContext& ctx);
// One evaluation of every slot with a moving source, truncated into `value`.
void modulateControls(ModuleContext& ctx);
// Validation after loading: values outside the absolute limits go back to
// their default, range ends outside them to the nearest limit's side
// (rangeLo -> absMin, rangeHi -> absMax); a defined slot's sense outside
// 1..10 and an unknown source go back to their defaults.
void clampControls(ModuleContext& ctx);

// A control's value for the run, kept inside its absolute limits: a sound
// level from another process is not limited, and a tiling or symmetry of 0
// would divide by zero.
inline int32_t withinLimits(const ControlSlot& c, int32_t v) {
    return std::clamp(v, c.absMin, std::max(c.absMin, c.absMax));
}

// Whether a module re-reads the control every frame: oscillators, toggles and
// "Noise" always; sound sources only while the process's shared block says
// the companion is running and sound may drive modules.
bool isLiveSource(int32_t source);

// One row of a kind's control table: the arguments of defineControl. In the
// kinds' tables: reg is the registry slot (-1: settings files only); lo..hi
// the default range of the moving sources; mod 1 lets every source drive the
// control, 0 only "Set" and "Random".
struct ControlDef {
    int32_t slot;
    int32_t registrySlot;
    std::string_view name;
    int32_t absMin, absMax;
    int32_t rangeLo, rangeHi;
    int32_t value;
    int32_t source;
    int32_t sense;
    int32_t modulatable;

    // A row that differs from a common row of the module kit in what it says,
    // read left to right: xTilingRow().withRegistrySlot(6).withLimits(1, 16).
    constexpr ControlDef withSlot(int32_t s) const { return with(&ControlDef::slot, s); }
    constexpr ControlDef withRegistrySlot(int32_t r) const { return with(&ControlDef::registrySlot, r); }
    // The absolute limits, with the default range of the moving sources the same.
    constexpr ControlDef withLimits(int32_t min, int32_t max) const {
        return with(&ControlDef::absMin, min).with(&ControlDef::absMax, max).withRange(min, max);
    }
    constexpr ControlDef withRange(int32_t lo, int32_t hi) const {
        return with(&ControlDef::rangeLo, lo).with(&ControlDef::rangeHi, hi);
    }
    constexpr ControlDef withValue(int32_t v) const { return with(&ControlDef::value, v); }
    constexpr ControlDef withSource(int32_t s) const { return with(&ControlDef::source, s); }
    constexpr ControlDef withModulatable(int32_t m) const { return with(&ControlDef::modulatable, m); }

    bool operator==(const ControlDef&) const = default;

private:
    constexpr ControlDef with(int32_t ControlDef::*field, int32_t v) const {
        ControlDef row = *this;
        row.*field = v;
        return row;
    }
};
// defineControl for every row, in table order. Answers 0 (the answer of a
// kind's defineControls is not used).
int32_t defineControlTable(ModuleContext& ctx, std::span<const ControlDef> table);

// The evaluator: the value of `source` over the range, advancing `oscPhase`
// (the slot's phase or smoothed level) in place.
float evaluateSource(int32_t source, float& oscPhase, int32_t sense, int32_t rangeLo, int32_t rangeHi);

// The normalised level of a sound source (3..21, 29, 30) from the process's
// shared block: divided by the publisher's scales, or, with automatic gain,
// by the width of the running envelope and limited to 1. 0 without a block
// or for a code that is not a sound source; a level that is not a finite
// number (a block caught mid-update, a zero divisor) also reads as 0.
float soundLevel(int32_t source);

// Once per frame: moves each envelope's max 2 % toward its min every
// rate x 4 + 50 ms (`now` is the tick count). Rate 1000 never homes.
void homingStep(int32_t rate, uint32_t now);

// The draw window: every module's draw asks this first with its "Draw Start"
// and "Draw Stop" and answers 42 when it is closed. All modules advance the
// one shared gate phase.
bool drawWindowOpen(int32_t start, int32_t stop);

// After every display load: sound sources that cannot be served become
// oscillators ("Vol - Even" -> "Osc - Even", "Vol - Odd" -> "Osc - Odd",
// others -> "Oscillate") unless configurationMode is set; the shared block's
// paletteUsesSound / modulesUseSound record what still follows the sound.
// `paletteSources` are the palette engine's 30 source codes (any number works).
void fallBackFromSound(ModuleLists& lists, std::span<int32_t> paletteSources);

// Process-wide evaluator state, shared by the display and palette threads.
// rangePreview: 0 normal, 1 every moving control shows its range top, 2 its bottom.
void setRangePreview(int32_t mode);
int32_t rangePreview();
// Set while the configuration program (or the installer) runs in this process.
void setConfigurationMode(bool on);
bool configurationMode();

struct EvaluatorState {
    float volumeMax, volumeMin, bandMax, bandMin;
    uint32_t nextHoming;
    float gatePhase;
};
EvaluatorState evaluatorState();
// Back to the start values: envelopes max 1e-11 / min 1e11, nextHoming 0, gatePhase 50.
void resetEvaluatorState();

} // namespace lumio
