/*
 * Produces three rows of channel levels from wave tables or custom colours, rolls them along the
 * palette and blends to a newly generated row when a channel's time is up. RunPaletteStep drives
 * this: StepPalette starts changes, moves the rows, scales them into the palette and publishes it,
 * then PaletteEvents may disturb the motion for the next step. Holding a PaletteBusyGuard makes
 * steps skip their work, so the engine can be changed meanwhile. Readers of the shown colours need
 * no guard, since these are published through atomics.
 */
#include "palette/engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/ticks.h"
#include "framework/controls.h"

namespace lumio {

// Counts the guards alive, so guards may overlap: steps resume when the last one is gone.
std::atomic<int32_t> paletteBusy{0};
// Set to 0 whenever a channel starts a new row, then raised by one per working step until it rests
// at 237.
std::atomic<int32_t> stepsSinceChange{0};

namespace {

using P = PaletteParameter;
constexpr int kEntries = gfx::kLogicalEntries;
constexpr int32_t kQuietSteps = 236; // stepsSinceChange stops counting past this

// Steps in progress (one per palette thread), so a guard can wait them out.
std::atomic<int32_t> stepRunning{0};

bool moving(const PaletteControl& k) { return isMovingSource(k.source); }

int32_t modulate(PaletteControl& k) {
    return ftol(evaluateSource(k.source, k.oscPhase, k.sense, k.rangeLo, k.rangeHi));
}

// The control's value, moved first when its source is modulated.
int32_t liveValue(PaletteControl& k) {
    // Each call evaluates a modulated source again, so a control read in GenerateEntry is
    // evaluated once per entry, not once per palette step.
    if (moving(k)) k.value = modulate(k);
    return k.value;
}

// Wrap-aware "now is past next": generations keep coming when the tick count
// wraps at 2^32. A zero tick means "at the next step".
bool changeDue(uint32_t now, uint32_t next) { return next == 0 || tickAfter(now, next); }

// Negating in unsigned arithmetic keeps the lowest int32_t defined: it maps to itself.
int32_t negated(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }

uint8_t entryChannel(const gfx::PaletteEntry& e, int32_t c) {
    return c == 0 ? e.peRed : c == 1 ? e.peGreen : e.peBlue;
}

// The wave position and strides are taken modulo 2048 in unsigned arithmetic:
// the same index as the plain product for the slider ranges, and always a
// valid one when a stored setting lies outside them.
uint32_t waveSlot(int32_t stride, uint32_t position, int32_t phase = 0) {
    // The mask is a modulo because the table size is a power of two. Stride 3, position 700 and
    // phase 10 give 2110, which becomes slot 62; stride -1 at position 1 gives slot 2047.
    return (static_cast<uint32_t>(stride) * position + static_cast<uint32_t>(phase)) & (kWaveTableSize - 1);
}

int32_t scaleByEnvelope(int32_t v, int32_t f) { return f > 0 ? v * f / kWavePeak : 0; }

void publish(PaletteEngine& e) {
    for (int i = 0; i < kEntries; ++i) {
        const gfx::PaletteEntry& p = e.logPalette[i];
        e.shownColours[i].store(gfx::xrgb(p.peRed, p.peGreen, p.peBlue), std::memory_order_relaxed);
    }
    // The release increment follows the relaxed stores, so a reader that acquires this serial sees
    // at least these colours. Each colour is one atomic value and cannot tear, but a row read
    // during publishing may mix two steps.
    e.shownSerial.fetch_add(1, std::memory_order_release);
}

void applyEffect(PaletteEngine& e, int32_t c) {
    switch (e.channelEffect[c]) {
    case ChannelEffect::Ramp: e.rampOn[c] = 1; break;
    case ChannelEffect::Fade: e.fadeOn[c] = 1; break;
    case ChannelEffect::Smooth: e.roughWave[c] = 0; break;
    case ChannelEffect::Coarse: e.roughWave[c] = 1; break;
    case ChannelEffect::Blackout: e.blackout[c] = 1; break;
    // Turns the ramp on with a chance of one in six.
    case ChannelEffect::Random: e.rampOn[c] = (rand() % 6 == 1) ? 1 : 0; break;
    case ChannelEffect::Custom: e.customOn[c] = 1; break;
    default: break;
    }
}

void morphStepOf(PaletteEngine& e, int32_t c) {
    const int32_t pos = e.morphPos[c];
    for (int i = 0; i < kEntries; ++i)
        e.current[c][i] = static_cast<uint8_t>((e.morphFrom[c][i] * (255 - pos) + e.morphTo[c][i] * pos) >> 8);
    e.morphPos[c] += e.morphStep[c];
    // Tested after the blend, so a step of 50 blends at 0, 50, 100, 150, 200 and 250 and then ends
    // the morph.
    if (e.morphPos[c] > 255) e.morphing[c] = 0;
}

} // namespace

PaletteBusyGuard::PaletteBusyGuard() {
    // The flag is raised before waiting. A step that starts later sees it and does nothing, and
    // one that started earlier is waited out below. Never construct a guard inside a step: it
    // would wait for its own step to end. Guards do not exclude each other.
    paletteBusy.fetch_add(1);
    while (stepRunning.load()) std::this_thread::yield();
}

PaletteBusyGuard::~PaletteBusyGuard() { paletteBusy.fetch_sub(1); }

std::unique_ptr<PaletteEngine> CreatePaletteEngine(Clock& clock) {
    seedRandom(clock.ticks());
    std::unique_ptr<PaletteEngine> e(new (std::nothrow) PaletteEngine());
    if (!e) return nullptr;
    // The engine keeps a pointer, so the clock must outlive it.
    e->clock = &clock;
    for (gfx::PaletteEntry& p : e->logPalette) p.peFlags = kReservedFlag;
    e->paletteChanged = 1;
    ResetPaletteDefaults(*e);
    publish(*e);
    // Separate variables fix the order of the draws, which would be unspecified if the calls stood
    // in the argument list.
    const int32_t r1 = rand(), r2 = rand(), r3 = rand();
    RandomGradient(e->customPalette, r1 % 10, r2 % 10, r3 % 10);
    return e;
}

void DestroyPaletteEngine(std::unique_ptr<PaletteEngine>& engine) { engine.reset(); }

void ResetPaletteDefaults(PaletteEngine& e) {
    for (int c = 0; c < kPaletteChannels; ++c) {
        e.durationMs[c] = 15000;
        // Zero means due at once, so the first step after a reset generates every channel.
        e.nextChange[c] = 0;
        e.fadeOn[c] = e.rampOn[c] = e.roughWave[c] = e.blackout[c] = e.customOn[c] = 0;
        e.eventCount[c] = 0;
        e.morphing[c] = 0;
    }
    for (int p = 0; p < kPaletteParameters; ++p) {
        const PaletteParameterInfo& d = kPaletteParameterTable[p];
        for (PaletteControl& k : e.controls[p]) {
            k.source = k.defaultSource = d.source;
            k.value = k.defaultValue = d.value;
            k.rangeLo = k.defaultRangeLo = d.rangeLo;
            k.rangeHi = k.defaultRangeHi = d.rangeHi;
            k.sense = k.defaultSense = d.sense;
            k.oscPhase = 0.5f;
        }
        e.absMin[p] = d.absMin;
        e.absMax[p] = d.absMax;
        e.modulatable[p] = d.modulatable;
    }
}

void GenerateEntry(PaletteEngine& e, int32_t c, int32_t i) {
    // Returns before the wave index advances, so a blacked-out channel keeps its place in the
    // wave.
    if (e.blackout[c]) {
        e.current[c][i] = 0;
        return;
    }
    const uint32_t w = static_cast<uint32_t>(e.waveIndex[c]);
    int64_t v = e.customOn[c] ? entryChannel(e.customPalette[w % kEntries], c)
                              : std::abs(e.waveTable[c][waveSlot(e.waveStep[c], w, e.wavePhase[c])]) >> 6;

    // Intensity is a percentage: level 200 at 150 gives 300 and is held at 255.
    v = std::clamp<int64_t>(v * liveValue(e.controls[P::Intensity][c]) / 100, 0, 255);
    // Taken after the wave was read, so a modulated density takes effect from the next entry.
    e.waveStep[c] = liveValue(e.controls[P::Density][c]);

    int32_t out = static_cast<int32_t>(v);
    if (e.fadeOn[c]) {
        // The absolute value makes both halves of the sine let light through, so the channel
        // swells and fades twice per period.
        const int32_t f = std::abs(SineTable[waveSlot(liveValue(e.controls[P::FadeFactor][c]), w)]);
        out = scaleByEnvelope(out, f);
    } else if (e.rampOn[c]) {
        // Only the falling positive half lets colour through: each burst
        // starts bright and decays to black.
        const int32_t f = SineTable[waveSlot(liveValue(e.controls[P::RampDecay][c]), w)];
        out = e.rampPrevious[c] > f ? scaleByEnvelope(out, f) : 0;
        e.rampPrevious[c] = f;
    }
    // The wave index only grows here, which lets CycleChannel continue the pattern where the last
    // entry left off.
    e.current[c][i] = static_cast<uint8_t>(out);
    e.waveIndex[c] = static_cast<int32_t>(w + 1);
}

void GenerateChannel(PaletteEngine& e, int32_t c, uint32_t now) {
    for (auto& param : e.controls) {
        PaletteControl& k = param[c];
        // Random sources are drawn once per generated row and then hold, while modulated ones go
        // on moving in every later read.
        if (k.source == kSourceRandom) k.value = randomInRange(k.rangeLo, k.rangeHi);
    }
    for (auto& param : e.controls)
        if (moving(param[c])) param[c].value = modulate(param[c]);

    e.durationMs[c] = static_cast<int32_t>(static_cast<uint32_t>(e.controls[P::Seconds][c].value) * 1000u);
    // Cleared before applyEffect so that effects do not pile up. The random choice of roughness
    // also comes first, because Smooth and Coarse override it.
    e.rampOn[c] = e.fadeOn[c] = e.blackout[c] = e.customOn[c] = 0;
    e.roughWave[c] = rand() % 2;
    applyEffect(e, c);
    e.nextChange[c] = now + static_cast<uint32_t>(e.durationMs[c]);

    WaveTable table(e.waveTable[c]);
    if (rand() & 1)
        std::copy(SineTable.begin(), SineTable.end(), table.begin());
    else
        BuildTriangleWave(table, kTriangleStep);
    // Has to follow the choice of base wave, which would overwrite the bumps.
    if (e.roughWave[c]) AddWaveBumps(table);

    // GenerateEntry refreshes the stride only after using it, so without this line the first entry
    // would still use the old density.
    e.waveStep[c] = e.controls[P::Density][c].value;
    e.wavePhase[c] = rand() % kEntries;
    e.waveIndex[c] = 0;
    for (int i = 0; i < kEntries; ++i) GenerateEntry(e, c, i);
}

void GenerateAllChannels(PaletteEngine& e) {
    // One reading serves all channels, so their durations count from the same moment.
    const uint32_t now = e.clock->ticks();
    for (int c = 0; c < kPaletteChannels; ++c) GenerateChannel(e, c, now);
}

void CycleChannel(PaletteEngine& e, int32_t c) {
    // A shift of the whole row or more would leave nothing to move.
    const int32_t d = std::clamp(e.controls[P::Direction][c].value, -(kEntries - 1), kEntries - 1);
    ChannelRow& row = e.current[c];
    if (d > 0) {
        // The ranges overlap, hence memmove. With d = 2, entries 2..235 move to 0..233, and 234
        // and 235 are generated.
        std::memmove(row.data(), row.data() + d, static_cast<std::size_t>(kEntries - d));
        for (int i = kEntries - d; i < kEntries; ++i) GenerateEntry(e, c, i);
    } else if (d < 0) {
        const int32_t n = -d;
        std::memmove(row.data() + n, row.data(), static_cast<std::size_t>(kEntries - n));
        // Filled downwards so that the newest wave position ends up at entry 0, the edge where the
        // next ones will enter.
        for (int i = n - 1; i >= 0; --i) GenerateEntry(e, c, i);
    }
}

void StepPalette(PaletteEngine& e) {
    const uint32_t now = e.clock->ticks();
    for (int c = 0; c < kPaletteChannels; ++c) {
        // A change that falls due during a morph is not lost: its time stays in the past, so it
        // starts once the morph has ended.
        if (!changeDue(now, e.nextChange[c]) || e.morphing[c]) continue;
        // GenerateChannel writes into the current row, so the old one must be saved first. The
        // blend below then overwrites the current row again before anything is published.
        e.morphFrom[c] = e.current[c];
        GenerateChannel(e, c, now);
        e.morphTo[c] = e.current[c];
        e.morphing[c] = 1;
        e.morphPos[c] = 0;
        PaletteControl& rate = e.controls[P::MorphRate][c];
        // A rate below 1 (only from a damaged setting) would never end the morph.
        e.morphStep[c] = std::max(1, moving(rate) ? modulate(rate) : rate.value);
        stepsSinceChange.store(0, std::memory_order_relaxed);
        e.paletteChanged = 1;
    }
    if (!e.paletteChanged) return;
    if (stepsSinceChange.load(std::memory_order_relaxed) <= kQuietSteps)
        stepsSinceChange.fetch_add(1, std::memory_order_relaxed);

    for (int c = 0; c < kPaletteChannels; ++c) {
        // A morphing channel does not roll, because the blend needs both of its rows to stand
        // still.
        if (e.morphing[c])
            morphStepOf(e, c);
        else if (liveValue(e.controls[P::Direction][c]) != 0)
            CycleChannel(e, c);
    }

    // Evaluated once per step, so all entries of a channel share one scale.
    PerChannel<int32_t> scale{};
    for (int c = 0; c < kPaletteChannels; ++c) {
        PaletteControl& k = e.controls[P::Scale][c];
        scale[c] = moving(k) ? modulate(k) : k.value;
    }
    for (int i = 0; i < kEntries; ++i) {
        gfx::PaletteEntry& p = e.logPalette[i];
        // Stored as the low 8 bits; with "Scale" at most 100 nothing overflows.
        p.peRed = static_cast<uint8_t>(int64_t{e.current[0][i]} * scale[0] / 100);
        p.peGreen = static_cast<uint8_t>(int64_t{e.current[1][i]} * scale[1] / 100);
        p.peBlue = static_cast<uint8_t>(int64_t{e.current[2][i]} * scale[2] / 100);
        p.peFlags = kReservedFlag;
    }
    publish(e);
}

void PaletteEvents(PaletteEngine& e) {
    for (int c = 0; c < kPaletteChannels; ++c) {
        const int32_t limit = e.controls[P::Event][c].value;
        if (limit == kEventNever) continue;
        const int32_t old = e.eventCount[c];
        // Stops at the largest value, as a very high limit could otherwise let the counter
        // overflow.
        if (old < std::numeric_limits<int32_t>::max()) e.eventCount[c] = old + 1;
        // Compares the count before the increase: with limit 3 the fifth call fires, and the
        // counter starts again from 0.
        if (old <= limit) continue;
        e.eventCount[c] = 0;
        if (rand() % 2 == 0) {
            PaletteControl& dir = e.controls[P::Direction][c];
            // Lasts only for a fixed direction; a modulated one is evaluated anew in the next
            // step.
            dir.value = negated(dir.value);
        } else {
            // Affects only entries generated from now on; those already in the row keep rolling.
            e.waveIndex[c] = rand() % kWaveTableSize;
        }
    }
}

void ForcePaletteChange(PaletteEngine& e, uint32_t delayMs) {
    PaletteBusyGuard busy;
    const uint32_t at = e.clock->ticks() + delayMs;
    // A channel in the middle of a morph finishes it before it obeys the new time.
    e.nextChange.fill(at);
}

int32_t RunPaletteStep(PaletteEngine& e) {
    // Must come before the flag is read. In the other order a guard could see no step running
    // while this step had already seen no guard, and both would go ahead.
    stepRunning.fetch_add(1);
    const bool busy = paletteBusy.load() != 0;
    if (!busy) {
        StepPalette(e);
        PaletteEvents(e);
    }
    stepRunning.fetch_sub(1);
    return busy ? 0 : 1;
}

// Only the first channel's rate sets the pace, as one step moves all channels. The minimum of 1
// rules out a zero or negative delay.
int32_t PaletteStepDelay(const PaletteEngine& e) { return std::max(1, e.controls[P::CycleRate][0].value); }

std::array<int32_t, kPaletteSourceCount> PaletteSources(const PaletteEngine& e) {
    // Laid out parameter by parameter with the channels side by side, the same order that
    // SetPaletteSources expects.
    std::array<int32_t, kPaletteSourceCount> out{};
    for (int p = 0; p < kPaletteParameters; ++p)
        for (int c = 0; c < kPaletteChannels; ++c) out[p * kPaletteChannels + c] = e.controls[p][c].source;
    return out;
}

void SetPaletteSources(PaletteEngine& e, const std::array<int32_t, kPaletteSourceCount>& sources) {
    for (int p = 0; p < kPaletteParameters; ++p)
        for (int c = 0; c < kPaletteChannels; ++c) e.controls[p][c].source = sources[p * kPaletteChannels + c];
}

PaletteEntries ShownPaletteEntries(const PaletteEngine& e) {
    // The value is not needed: the acquire pairs with the release in publish, so the loads below
    // are at least as new as the serial seen here.
    e.shownSerial.load(std::memory_order_acquire);
    PaletteEntries out{};
    for (int i = 0; i < kEntries; ++i) {
        const uint32_t v = e.shownColours[i].load(std::memory_order_relaxed);
        out[i] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), kReservedFlag};
    }
    return out;
}

gfx::ColourTable PaletteColourTable(const PaletteEngine& e) {
    const PaletteEntries shown = ShownPaletteEntries(e);
    return gfx::makeColourTable(shown);
}

} // namespace lumio
