/*
 * Turns a control's source code into its current value: as set, drawn at random, or moved by a
 * sine, a toggle, noise or the sound levels in the process's shared block. defineControl fills a
 * slot, clampControls repairs it after loading, and modulateControls runs evaluateSource over the
 * moving ones. Each slot keeps its own phase, while the gain envelopes, the preview mode and the
 * draw gate's phase are shared by the whole process. soundLevel widens the envelopes and
 * homingStep narrows them again.
 */
#include "framework/controls.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "framework/module.h"
#include "platform/shared_block.h"

namespace lumio {
namespace {

// The position is the source code: sourceName indexes by it and sourceFromName returns it, so the
// order must match the kSource constants.
constexpr std::array<std::string_view, kSourceCount> kSourceNames = {
    "Set", "Random", "Oscillate", "Volume", "Left", "Right",
    "150Hz", "400Hz", "600Hz", "800Hz", "1KHz", "1.5KHz", "2KHz", "2.5KHz",
    "3.25KHz", "4KHz", "5KHz", "6.25KHz", "8KHz", "10KHz", "12.5KHz", "18KHz",
    "Osc - Fast", "Osc - Slow", "Osc - Even", "Osc - Odd", "Toggle", "Tgl - Fast", "Tgl - Slow",
    "Vol - Even", "Vol - Odd", "Noise"};

// The start values are the wrong way round on purpose: a first level of 300 lies above the max and
// below the min, so it replaces both.
constexpr float kEnvelopeMaxStart = 1e-11f;
constexpr float kEnvelopeMinStart = 1e11f;

// Shared by the display and palette threads without a lock: a lost envelope
// update is harmless, a torn one is impossible.
std::atomic<int32_t> g_rangePreview{0};
std::atomic<bool> g_configurationMode{false};
// Volume, left, right and the even and odd volume sources share one envelope; all the bands share
// the other.
std::atomic<float> g_volumeMax{kEnvelopeMaxStart};
std::atomic<float> g_volumeMin{kEnvelopeMinStart};
std::atomic<float> g_bandMax{kEnvelopeMaxStart};
std::atomic<float> g_bandMin{kEnvelopeMinStart};
std::atomic<uint32_t> g_nextHoming{0};
std::atomic<float> g_gatePhase{50.0f};

// Base speed of an oscillator source; 0 for anything that is not one.
double oscillatorSpeed(int32_t s) {
    // The speed is multiplied by the sense, so "Osc - Slow" at sense 10 moves as fast as
    // "Oscillate" at sense 1: 0.0025 per evaluation.
    switch (s) {
    case kSourceOscillate: case kSourceOscEven: case kSourceOscOdd: case kSourceToggle: return 0.0025;
    case kSourceOscFast: case kSourceTglFast: return 0.025;
    case kSourceOscSlow: case kSourceTglSlow: return 0.00025;
    default: return 0.0;
    }
}

// Snaps v to an even (or odd) integer inside the rounded range, trying the
// next one up, then two below; a range with no such integer keeps v. The
// small addend keeps a later truncation of a positive result on t.
double snapParity(double v, bool odd, int32_t low, int32_t high) {
    // Example: 7.6 made even in 0..7 truncates to 7, goes up to 8, which is outside, then down to
    // 6. In 3..3 neither 4 nor 2 fits, so v is kept.
    int32_t t = ftol(v);
    // The low bit also works for negative numbers, where % 2 would give -1.
    const bool isOdd = (t & 1) != 0;
    if (isOdd != odd) t += 1;
    const int32_t a = ftol(low + 0.5);
    const int32_t b = ftol(high + 0.5);
    if (a <= t && t <= b) return t + 0.00001;
    if (a <= t - 2 && t - 2 <= b) return t - 2 + 0.00001;
    return v;
}

// A NaN must not get through: evaluateSource blends the old phase into the new one, so it would
// stay there for good.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Widens the envelope by the level and answers the level over its width, at most 1.
double autoGainLevel(double level, std::atomic<float>& maxEnv, std::atomic<float>& minEnv) {
    // The level itself is divided, not its distance from the min. With an envelope of 2..10, a
    // level of 4 gives 4 / 8 = 0.5, and 9 gives 9 / 8, cut to 1.
    const auto l = static_cast<float>(level);
    float mx = maxEnv.load(std::memory_order_relaxed);
    float mn = minEnv.load(std::memory_order_relaxed);
    if (l > mx) { mx = l; maxEnv.store(mx, std::memory_order_relaxed); }
    if (l < mn) { mn = l; minEnv.store(mn, std::memory_order_relaxed); }
    const double width = static_cast<double>(mx) - static_cast<double>(mn);
    // A zero-width envelope (the first sample of a new level) answers the limit.
    if (!(width > 0.0)) return level > 0.0 ? 1.0 : 0.0;
    return std::min(level / width, 1.0);
}

bool modulesHaveSound(const SharedBlock& b) {
    return b.valid() && b.modulesSoundEnabled() != 0 && b.companionRunning() != 0;
}

int32_t oscillatorFor(int32_t soundSource) {
    if (soundSource == kSourceVolEven) return kSourceOscEven;
    if (soundSource == kSourceVolOdd) return kSourceOscOdd;
    return kSourceOscillate;
}

} // namespace

std::string_view sourceName(int32_t source) {
    if (source < 0 || source >= kSourceCount) return {};
    return kSourceNames[static_cast<std::size_t>(source)];
}

int32_t sourceFromName(std::string_view name) {
    for (int32_t i = 0; i < kSourceCount; ++i)
        if (kSourceNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

bool isSoundSource(int32_t s) {
    return (s >= kSourceVolume && s <= kSourceLastBand) || s == kSourceVolEven || s == kSourceVolOdd;
}

int32_t defineControl(ModuleContext& ctx, int32_t slot, int32_t registrySlot, std::string_view name,
                      int32_t absMin, int32_t absMax, int32_t rangeLo, int32_t rangeHi, int32_t value,
                      int32_t source, int32_t sense, int32_t modulatable) {
    if (slot < 0 || slot >= kControlSlots) return 0;
    ControlSlot& c = ctx.control(slot);
    copyBounded(c.name, name);
    ctx.imagePath[0] = '\0';
    c.defined = 1;
    c.registrySlot = registrySlot;
    c.value = c.defaultValue = value;
    c.rangeLo = c.defaultRangeLo = rangeLo;
    c.rangeHi = c.defaultRangeHi = rangeHi;
    c.absMin = absMin;
    c.absMax = absMax;
    c.source = c.defaultSource = source;
    c.sense = c.defaultSense = sense;
    // For a sound source this is the smoothed level, which therefore starts from the middle of the
    // range.
    c.oscPhase = 0.5f;
    c.modulatable = modulatable;
    return 1;
}

int32_t defineControlTable(ModuleContext& ctx, std::span<const ControlDef> table) {
    // A row with a slot number out of range is skipped without a report, and the rest are still
    // defined.
    for (const ControlDef& d : table)
        defineControl(ctx, d.slot, d.registrySlot, d.name, d.absMin, d.absMax, d.rangeLo, d.rangeHi, d.value,
                      d.source, d.sense, d.modulatable);
    return 0;
}

int32_t randomInRange(int32_t rangeLo, int32_t rangeHi) {
    // The ends may come in either order: 10 and 4 give lo 4 and span 6, so the draw is 4..10. 64
    // bits keep the difference and the + 1 from overflowing.
    const int64_t lo = std::min(rangeLo, rangeHi);
    const int64_t span = std::abs(static_cast<int64_t>(rangeHi) - rangeLo);
    return static_cast<int32_t>(lo + rand() % (span + 1));
}

void randomizeControls(ModuleContext& ctx) {
    for (ControlSlot& c : ctx.controls)
        if (c.source == kSourceRandom) c.value = randomInRange(c.rangeLo, c.rangeHi);
}

void modulateControls(ModuleContext& ctx) {
    for (ControlSlot& c : ctx.controls) {
        if (!isMovingSource(c.source)) continue;
        // Each call advances the slot's phase, so the speed of the movement follows the number of
        // calls, not the time passed.
        c.value = ftol(evaluateSource(c.source, c.oscPhase, c.sense, c.rangeLo, c.rangeHi));
    }
}

void clampControls(ModuleContext& ctx) {
    // Slots never defined hold zeros in both value and limits, so the first three tests leave them
    // as they are.
    for (ControlSlot& c : ctx.controls) {
        if (c.value < c.absMin || c.value > c.absMax) c.value = c.defaultValue;
        if (c.rangeLo < c.absMin || c.rangeLo > c.absMax) c.rangeLo = c.absMin;
        if (c.rangeHi < c.absMin || c.rangeHi > c.absMax) c.rangeHi = c.absMax;
        // The evaluator computes with the sense (10 - sense): a stored one
        // outside 1..10 goes back to the default, as an unknown source does.
        if (c.defined && (c.sense < kMinSense || c.sense > kMaxSense)) c.sense = c.defaultSense;
        if (c.defined && (c.source < 0 || c.source >= kSourceCount)) c.source = c.defaultSource;
    }
}

bool isLiveSource(int32_t s) {
    if (oscillatorSpeed(s) != 0.0 || s == kSourceNoise) return true;
    if (isSoundSource(s)) return modulesHaveSound(processSharedBlock());
    return false;
}

float soundLevel(int32_t s) {
    const SharedBlock b = processSharedBlock();
    if (!b.valid() || !isSoundSource(s)) return 0.0f;
    const double left = b.levelLeft(), right = b.levelRight();
    // Codes 6..21 become band indexes 0..15; code 10, "1KHz", reads band 4.
    const bool band = s >= kSourceFirstBand && s <= kSourceLastBand;
    const double bl = band ? b.bandLeft(s - kSourceFirstBand) : 0.0;
    const double br = band ? b.bandRight(s - kSourceFirstBand) : 0.0;
    // With fixed scales the result is not limited to 1. Left 30 and right 10 on a scale of 40 give
    // 0.75 for "Left" and 40 / 80 = 0.5 for "Volume".
    if (b.autoGain() == 0) {
        const double scale = b.levelScale();
        double level;
        if (band) level = (bl + br) / (2.0 * b.bandScale());
        else if (s == kSourceLeft) level = left / scale;
        else if (s == kSourceRight) level = right / scale;
        else level = (left + right) / (2.0 * scale);
        return static_cast<float>(finiteOrZero(level));
    }
    if (band) return static_cast<float>(autoGainLevel(finiteOrZero((bl + br) * 0.5), g_bandMax, g_bandMin));
    // A count of 0 makes the divisions below give infinity or NaN; finiteOrZero turns that into 0
    // before it can spoil the envelope.
    const auto n = static_cast<double>(static_cast<float>(b.levelCount()));
    double level;
    if (s == kSourceLeft) level = left / n;
    else if (s == kSourceRight) level = right / n;
    else level = (left + right) / (2.0 * n);
    return static_cast<float>(autoGainLevel(finiteOrZero(level), g_volumeMax, g_volumeMin));
}

float evaluateSource(int32_t s, float& phase, int32_t sense, int32_t lo, int32_t hi) {
    const int32_t low = std::min(lo, hi);
    const int32_t high = std::max(lo, hi);
    // The subtraction is done in double, since the distance between two int32 ends may not fit in
    // an int32.
    const double span = static_cast<double>(high) - low;

    // Returns before the phase is touched, so movement goes on from the same point after the
    // preview. The draw window is evaluated here too and sees 100 or 0 meanwhile.
    const int32_t preview = g_rangePreview.load(std::memory_order_relaxed);
    if (preview == 1) return static_cast<float>(high);
    if (preview == 2) return static_cast<float>(low);

    if (const double k = oscillatorSpeed(s); k != 0.0) {
        phase = static_cast<float>(static_cast<double>(phase) + sense * k);
        // The phase keeps growing and only the index wraps, which needs a table size that is a
        // power of two.
        const int32_t i = ftol(static_cast<double>(phase) * 2048.0) & (kSineTableSize - 1);
        // Maps a table entry to 0..1: -16383 gives 0, 0 gives 0.5 and 16383 gives 1.
        double o = SineTable[static_cast<std::size_t>(i)] * (1.0 / 16383.0) * 0.5 + 0.5;
        if (lo > hi) o = 1.0 - o;
        // Rounds to exactly 0 or 1, so a toggle jumps between the two range ends.
        if (s == kSourceToggle || s == kSourceTglFast || s == kSourceTglSlow) o = ftol(o + 0.5);
        double v = low + span * o;
        if (s == kSourceOscillate || s == kSourceOscEven || s == kSourceOscOdd || s == kSourceToggle)
            v = toSingle(v);
        if (s == kSourceOscEven || s == kSourceOscOdd) v = snapParity(v, s == kSourceOscOdd, low, high);
        return static_cast<float>(v);
    }

    // The product is formed in double before the division, so fractions survive. A draw of 0 gives
    // the bottom and 32767 the top; reversed ends make no difference.
    if (s == kSourceNoise) return static_cast<float>(low + span * rand() / 32767.0);

    const SharedBlock b = processSharedBlock();
    // On a slow CPU every sound source after "Volume" reads the volume instead. "Vol - Even" and
    // "Vol - Odd" also lose their parity this way, as s no longer matches below.
    if (b.valid() && b.slowCpu() != 0 && s > kSourceVolume) s = kSourceVolume;
    double o = soundLevel(s);
    if (lo >= hi) o = 1.0 - o;
    // The sense is the new level's share in tenths. With sense 3, a level of 1 and an old phase of
    // 0.5 the result is 0.3 + 0.35 = 0.65, or 65 in a range of 0..100. Sense 10 does not smooth at
    // all.
    phase = static_cast<float>((sense * o + (10 - sense) * static_cast<double>(phase)) * 0.1);
    const double v = low + span * static_cast<double>(phase);
    if (s == kSourceVolEven || s == kSourceVolOdd)
        return static_cast<float>(snapParity(v, s == kSourceVolOdd, low, high));
    return static_cast<float>(v);
}

void homingStep(int32_t rate, uint32_t now) {
    if (rate == 1000) return;
    const uint32_t next = g_nextHoming.load(std::memory_order_relaxed);
    // 0 means "never homed yet".
    if (next != 0 && !tickAfter(now, next)) return;
    // A max of 100 over a min of 0 drops to 98. The narrower envelope lets quieter sound fill the
    // range again after a loud passage.
    const auto home = [](std::atomic<float>& mx, const std::atomic<float>& mn) {
        const double v = (static_cast<double>(mx.load(std::memory_order_relaxed)) * 49.0 +
                          mn.load(std::memory_order_relaxed)) * 0.02;
        mx.store(static_cast<float>(v), std::memory_order_relaxed);
    };
    home(g_volumeMax, g_volumeMin);
    home(g_bandMax, g_bandMin);
    // Counted from now and not from the missed time, so a long pause costs one step, not a burst.
    // Rate 10 waits 90 ms.
    g_nextHoming.store(now + static_cast<uint32_t>(rate) * 4u + 50u, std::memory_order_relaxed);
}

bool drawWindowOpen(int32_t start, int32_t stop) {
    const SharedBlock b = processSharedBlock();
    const bool sound = b.valid() && b.companionRunning() != 0;
    float phase = g_gatePhase.load(std::memory_order_relaxed);
    // Sense 10 follows the volume unsmoothed. Without sound, each call outside a preview moves the
    // gate phase by 3 x 0.0025 = 0.0075.
    const int32_t x = ftol(evaluateSource(sound ? kSourceVolume : kSourceOscillate, phase, sound ? 10 : 3, 0, 100));
    g_gatePhase.store(phase, std::memory_order_relaxed);
    // A start above the stop wraps around: 80 and 20 leave the window open for 80..100 and 0..20.
    if (start <= stop) return start <= x && x <= stop;
    return x >= start || x <= stop;
}

void fallBackFromSound(ModuleLists& lists, std::span<int32_t> paletteSources) {
    SharedBlock b = processSharedBlock();
    if (b.valid()) {
        // Both flags are cleared first because the loops below only ever set them.
        b.setPaletteUsesSound(0);
        b.setModulesUseSound(0);
    }
    const bool keep = configurationMode();
    const bool modulesSound = modulesHaveSound(b);
    for (int k = 0; k < kKindCount; ++k) {
        if (!lists.inUse[static_cast<std::size_t>(k)]) continue;
        for (ModuleContext* m = lists.first(k); m; m = m->next.get()) {
            for (ControlSlot& c : m->controls) {
                if (!c.defined || !isSoundSource(c.source)) continue;
                if (modulesSound || keep) {
                    if (b.valid()) b.setModulesUseSound(1);
                } else {
                    // Only the current source changes: defaultSource keeps the sound code, and the
                    // oscillator starts from the level left in oscPhase.
                    c.source = oscillatorFor(c.source);
                }
            }
        }
    }
    const bool paletteSound = b.valid() && b.companionRunning() != 0 && b.paletteSoundEnabled() != 0;
    for (int32_t& source : paletteSources) {
        if (!isSoundSource(source)) continue;
        if (paletteSound || keep) {
            if (b.valid()) {
                b.setPaletteUsesSound(1);
                // A palette that follows the sound also raises the modules' flag, even if no
                // module control does.
                b.setModulesUseSound(1);
            }
        } else {
            source = oscillatorFor(source);
        }
    }
}

void setRangePreview(int32_t mode) { g_rangePreview.store(mode, std::memory_order_relaxed); }
int32_t rangePreview() { return g_rangePreview.load(std::memory_order_relaxed); }
void setConfigurationMode(bool on) { g_configurationMode.store(on, std::memory_order_relaxed); }
bool configurationMode() { return g_configurationMode.load(std::memory_order_relaxed); }

EvaluatorState evaluatorState() {
    // These are six separate loads, so values may come from different moments while another thread
    // is evaluating.
    return {g_volumeMax.load(), g_volumeMin.load(), g_bandMax.load(), g_bandMin.load(),
            g_nextHoming.load(), g_gatePhase.load()};
}

void resetEvaluatorState() {
    g_volumeMax.store(kEnvelopeMaxStart);
    g_volumeMin.store(kEnvelopeMinStart);
    g_bandMax.store(kEnvelopeMaxStart);
    g_bandMin.store(kEnvelopeMinStart);
    // With 0 the next homingStep acts at once, unless its rate is 1000.
    g_nextHoming.store(0);
    g_gatePhase.store(50.0f);
}

} // namespace lumio
