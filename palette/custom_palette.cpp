/*
 * Changes a row of colour entries in place, steered by a state that holds the selection, the
 * stencil, the channel masks and one undo copy. A typical operation finds its entries, copies the
 * palette into the undo copy and then writes each channel through a helper that drops masked ones.
 * The slider operations take that copy once per drag, so EndSliderDrag has to separate two drags
 * if each is to be undone by itself. A copy or merge can also be parked by BeginCopy and carried
 * out by RunPendingCopy once another range is selected. RandomGradient uses none of this state and
 * overwrites the whole row.
 */
#include "palette/custom_palette.h"

#include <algorithm>
#include <utility>

#include "base/random.h"

namespace lumio {
namespace {

constexpr int kEntries = gfx::kLogicalEntries;
using Flags = std::array<uint8_t, kEntries>;

uint8_t& channel(gfx::PaletteEntry& e, int c) { return c == 0 ? e.peRed : c == 1 ? e.peGreen : e.peBlue; }
uint8_t channel(const gfx::PaletteEntry& e, int c) { return c == 0 ? e.peRed : c == 1 ? e.peGreen : e.peBlue; }

bool masked(const PaletteEditState& s, int c) {
    return (c == 0 ? s.maskRed : c == 1 ? s.maskGreen : s.maskBlue) != 0;
}
bool editable(const PaletteEditState& s, int i) { return s.selection[i] && !s.stencil[i]; }

// Writes v into the channel unless the channel is masked.
void put(const PaletteEditState& s, gfx::PaletteEntry& e, int c, int32_t v) {
    // The cast keeps the low 8 bits and does not saturate: 300 would be stored as 44. Clamp
    // beforehand where saturation is wanted.
    if (!masked(s, c)) channel(e, c) = static_cast<uint8_t>(v);
}

void snapshot(const PaletteEntries& palette, PaletteEditState& s) { s.undoPalette = palette; }

void beginSliderDrag(const PaletteEntries& palette, PaletteEditState& s, std::array<int32_t, 3> start) {
    // Later movements of the same drag leave here, so the undo copy and the start values stay
    // those from before the first movement.
    if (s.sliderDrag) return;
    snapshot(palette, s);
    s.sliderDrag = 1;
    s.dragStart = start;
}

// One step of a bouncing walk: the value moves by its step unless that would
// leave 0..255, in which case it stays and the step is turned by `turn`.
template <class Turn>
void walkChannel(int32_t& value, int32_t& step, Turn turn) {
    // With value 250 and step 9 the sum 259 is refused: the value stays 250, the step becomes -9
    // under negate, and the next call gives 241. A value that starts within 0..255 therefore stays
    // there.
    const int32_t next = value + step;
    if (next < 0 || next > 255)
        step = turn(step);
    else
        value = next;
}
int32_t negate(int32_t step) { return -step; }

// The walk of the Random variants over the selected, unstenciled entries;
// all three channels run, only the unmasked ones are written.
template <class Turn>
void walkSelection(PaletteEntries& palette, const PaletteEditState& s, std::array<int32_t, 3> value,
                   std::array<int32_t, 3> step, Turn turn) {
    // Value and step carry over from one editable entry to the next. Skipped entries do not
    // advance them, so the walk resumes after a stencilled gap without a jump.
    for (int i = 0; i < kEntries; ++i) {
        if (!editable(s, i)) continue;
        for (int c = 0; c < 3; ++c) {
            // The step runs for masked channels too. As `turn` may draw random numbers, this keeps
            // the other channels' colours independent of the masks.
            walkChannel(value[c], step[c], turn);
            put(s, palette[i], c, value[c]);
        }
    }
}

// Works in place, so the left neighbour is already smoothed when it is read. Levels 10, 20, 60
// give (10 + 60 + 60) / 5 = 26. The first and last palette entries lack a neighbour and are left
// out; neighbours are read even when they are unselected or protected.
void smoothPass(PaletteEntries& palette, const PaletteEditState& s, const Flags& protect) {
    for (int i = 1; i < kEntries - 1; ++i) {
        if (!s.selection[i] || protect[i]) continue;
        for (int c = 0; c < 3; ++c)
            put(s, palette[i], c,
                (channel(palette[i - 1], c) + 3 * channel(palette[i], c) + channel(palette[i + 1], c)) / 5);
    }
}

// Linear ramp from entry f to entry l, l itself unchanged; stenciled entries keep their colour.
void gradientRange(PaletteEntries& palette, const PaletteEditState& s, int32_t f, int32_t l) {
    // From level 100 to 200 with n = 4 the entries become 100, 125, 150 and 175. Only the stencil
    // is tested here, so the caller must pass a range that lies within the selection.
    const int32_t n = l - f;
    if (n <= 1) return;
    const gfx::PaletteEntry from = palette[f], to = palette[l];
    for (int32_t i = 0; i < n; ++i) {
        if (s.stencil[f + i]) continue;
        for (int c = 0; c < 3; ++c) put(s, palette[f + i], c, (i * channel(to, c) + (n - i) * channel(from, c)) / n);
    }
}

void randomWalkSteps(PaletteEntries& palette, const PaletteEditState& s) {
    std::array<int32_t, 3> step{}, value{};
    for (int32_t& v : step) v = rand() % 16;
    for (int32_t& v : value) v = rand() & 255;
    // A turned step gets a new random size from 0 to 15 in the opposite direction. A step of 0 can
    // never leave the range, so that channel stays constant for the rest of the walk.
    walkSelection(palette, s, value, step, [](int32_t st) { return st <= 0 ? rand() % 16 : -(rand() % 16); });
}

void randomVariant0(PaletteEntries& palette, const PaletteEditState& s) {
    std::array<int32_t, 3> step{}, value{};
    // Steps are drawn blue first and start values red first. Changing the order of the draws would
    // give other colours for the same random sequence.
    for (int c = 2; c >= 0; --c) step[c] = rand() % 16;
    for (int32_t& v : value) v = rand() & 255;
    walkSelection(palette, s, value, step, negate);
}

// Variant 1, then a few bright spots that are kept while everything around
// them is darkened, cut below a threshold and smoothed.
void randomVariant2(PaletteEntries& palette, const PaletteEditState& s, int32_t f, int32_t l) {
    const int32_t threshold = rand() % 128 + 128;
    randomWalkSteps(palette, s);
    // A copy, so that the bright spots can be protected without marking them in the user's
    // stencil.
    Flags protect = s.stencil;
    // One spot per 16 entries of distance between the ends: a selection of 16 entries or fewer
    // gets none, 33 entries get two. The same entry may be picked twice and is then brightened
    // twice.
    for (int32_t k = 0; k < (l - f) / 16; ++k) {
        const int32_t p = f + rand() % (l - f + 1);
        if (s.stencil[p]) continue;
        protect[p] = 1;
        for (int c = 0; c < 3; ++c) put(s, palette[p], c, (channel(palette[p], c) + 255) / 2);
    }
    const int32_t passes = rand() % 3 + 1;
    for (int32_t pass = 1; pass <= passes; ++pass) {
        for (int32_t i = f; i <= l; ++i) {
            if (protect[i]) continue;
            for (int c = 0; c < 3; ++c) put(s, palette[i], c, channel(palette[i], c) / 2);
            // The limit applies to the sum of the three channels and falls with each pass: a
            // threshold of 180 cuts below 180, then 90, then 60. Later passes work on colours
            // already halved, which a constant limit would mostly wipe out.
            if (palette[i].peRed + palette[i].peGreen + palette[i].peBlue < threshold / pass)
                for (int c = 0; c < 3; ++c) put(s, palette[i], c, 0);
        }
        // Gives 4 to 19 smoothings in the first pass, 4 to 11 in the second and 4 to 8 in the
        // third.
        const int32_t smooths = rand() % (16 / pass) + 4;
        for (int32_t k = 0; k < smooths; ++k) smoothPass(palette, s, protect);
    }
}

// A random middle colour with darker ends, joined by two gradients.
void randomVariant3(PaletteEntries& palette, const PaletteEditState& s, int32_t f, int32_t l) {
    std::array<double, 3> factor{};
    for (double& v : factor) v = rand() / 32767.0 * 0.7;
    // Half the time all channels share one factor, so the ends are darker versions of the middle's
    // hue; otherwise the hue shifts as well.
    if (rand() & 1) factor[0] = factor[1] = factor[2];
    const int32_t m = (f + l) / 2;
    for (int c = 0; c < 3; ++c) {
        const int32_t v = rand() % 196 + 64;
        if (!s.stencil[m]) put(s, palette[m], c, v);
    }
    // The middle must be written before this loop, because the ends are scaled from it. A
    // stencilled end keeps its colour and the gradient then runs to that colour.
    for (int32_t end : {f, l}) {
        if (s.stencil[end]) continue;
        for (int c = 0; c < 3; ++c)
            put(s, palette[end], c, static_cast<int32_t>(channel(palette[m], c) * factor[c]));
    }
    // The first ramp leaves m unchanged, so the second starts from the same colour and the two
    // join without a break.
    gradientRange(palette, s, f, m);
    gradientRange(palette, s, m, l);
}

template <class Op>
void forEachEditable(PaletteEntries& palette, PaletteEditState& s, Op op) {
    // The copy is taken even if no entry turns out to be editable, so such a call still replaces
    // the previous undo step.
    snapshot(palette, s);
    for (int i = 0; i < kEntries; ++i)
        if (editable(s, i)) op(palette[i]);
}

void spreadEntries(PaletteEntries& palette, PaletteEditState& s, int32_t a, int32_t b, bool merge) {
    const int32_t f = FirstSelected(s), l = LastSelected(s);
    if (f < 0) return;
    a = std::clamp(a, 0, kEntries - 1);
    b = std::clamp(b, 0, kEntries - 1);
    if (a > b) std::swap(a, b);
    snapshot(palette, s);
    // Ten source entries over twenty targets give a stride of 0.5, using each source twice; twenty
    // over ten give 2, using every second one. Stencilled targets count in the divisor but do not
    // advance x, so the end of the source may then not be reached.
    const double stride = static_cast<double>(b - a + 1) / (l - f + 1);
    double x = a;
    for (int32_t t = f; t <= l; ++t) {
        if (s.stencil[t]) continue;
        // Reading the undo copy keeps already written targets from feeding back when the ranges
        // overlap. The minimum with b stops accumulated rounding from stepping past the source.
        const gfx::PaletteEntry& src = s.undoPalette[std::min(static_cast<int32_t>(x), b)];
        for (int c = 0; c < 3; ++c)
            put(s, palette[t], c, merge ? (channel(src, c) + channel(palette[t], c)) >> 1 : channel(src, c));
        x += stride;
    }
}

} // namespace

void RandomGradient(std::span<gfx::PaletteEntry, gfx::kLogicalEntries> entries, int32_t redStep,
                    int32_t greenStep, int32_t blueStep) {
    std::array<int32_t, 3> value{}, step{redStep, greenStep, blueStep};
    for (int32_t& v : value) v = rand() & 255;
    for (gfx::PaletteEntry& e : entries) {
        for (int c = 0; c < 3; ++c) {
            walkChannel(value[c], step[c], negate);
            // Written directly, as no mask or stencil applies here.
            channel(e, c) = static_cast<uint8_t>(value[c]);
        }
        e.peFlags = kCustomEntryFlags;
    }
}

void InitialisePaletteEdit(PaletteEditState& s, const PaletteEntries& palette) {
    if (s.initialised) return;
    s.initialised = 1;
    s.undoPalette = palette;
    s.selection.fill(0);
    s.selection[0] = 1;
    s.stencil.fill(0);
}

int32_t FirstSelected(const PaletteEditState& s) {
    for (int i = 0; i < kEntries; ++i)
        if (s.selection[i]) return i;
    return -1;
}

int32_t LastSelected(const PaletteEditState& s) {
    for (int i = kEntries - 1; i >= 0; --i)
        if (s.selection[i]) return i;
    return -1;
}

void SelectRange(PaletteEditState& s, int32_t anchor, int32_t other) {
    // Each end is clamped by itself, so two positions beyond the same edge select just the entry
    // at that edge.
    const int32_t lo = std::clamp(std::min(anchor, other), 0, kEntries - 1);
    const int32_t hi = std::clamp(std::max(anchor, other), 0, kEntries - 1);
    for (int i = 0; i < kEntries; ++i) s.selection[i] = (i >= lo && i <= hi) ? 1 : 0;
}

void StencilSelected(PaletteEditState& s) {
    for (int i = 0; i < kEntries; ++i)
        if (s.selection[i]) s.stencil[i] = 1;
}

void UnstencilSelected(PaletteEditState& s) {
    for (int i = 0; i < kEntries; ++i)
        if (s.selection[i]) s.stencil[i] = 0;
}

void NegativeEntries(PaletteEntries& palette, PaletteEditState& s) {
    forEachEditable(palette, s, [&](gfx::PaletteEntry& e) {
        for (int c = 0; c < 3; ++c) put(s, e, c, 255 - channel(e, c));
    });
}

void ShiftChannels(PaletteEntries& palette, PaletteEditState& s) {
    forEachEditable(palette, s, [&](gfx::PaletteEntry& e) {
        // Red takes green, green takes blue and blue takes red. Without the copy, blue would read
        // the red that was just overwritten.
        const gfx::PaletteEntry old = e;
        for (int c = 0; c < 3; ++c) put(s, e, c, channel(old, (c + 1) % 3));
    });
}

void SmoothEntries(PaletteEntries& palette, PaletteEditState& s) {
    snapshot(palette, s);
    smoothPass(palette, s, s.stencil);
}

void RoughenEntries(PaletteEntries& palette, PaletteEditState& s) {
    snapshot(palette, s);
    for (int i = 1; i < kEntries - 1; ++i) {
        if (!editable(s, i)) continue;
        for (int c = 0; c < 3; ++c) {
            // Tested before the draw, so a masked channel uses up no random number.
            if (masked(s, c)) continue;
            // The change lies between -10 and 10. A result outside 0..255 is dropped, not clamped,
            // so the channel keeps its level.
            const int32_t v = channel(palette[i], c) + rand() % 21 - 10;
            if (v >= 0 && v <= 255) channel(palette[i], c) = static_cast<uint8_t>(v);
        }
    }
}

void GradientFill(PaletteEntries& palette, PaletteEditState& s) {
    const int32_t f = FirstSelected(s), l = LastSelected(s);
    // An empty selection makes both ends -1 and their difference 0, so this test covers it too.
    if (l - f <= 1) return;
    snapshot(palette, s);
    gradientRange(palette, s, f, l);
}

void ReverseEntries(PaletteEntries& palette, PaletteEditState& s) {
    const int32_t f = FirstSelected(s), l = LastSelected(s);
    if (l - f <= 1) return;
    snapshot(palette, s);
    for (int32_t a = f, b = l; a < b; ++a, --b) {
        // If either partner is stencilled the pair is left alone, since moving only one colour
        // would duplicate it. An odd count leaves the middle entry in place.
        if (s.stencil[a] || s.stencil[b]) continue;
        for (int c = 0; c < 3; ++c) {
            if (masked(s, c)) continue;
            std::swap(channel(palette[a], c), channel(palette[b], c));
        }
    }
}

void RandomColours(PaletteEntries& palette, PaletteEditState& s) {
    const int32_t variant = s.randomVariant % 4;
    // The turn advances before the selection is checked, so a call with nothing selected still
    // uses up a variant.
    s.randomVariant = (s.randomVariant + 1) % 4;
    const int32_t f = FirstSelected(s), l = LastSelected(s);
    if (f < 0) return;
    snapshot(palette, s);
    switch (variant) {
    case 0: randomVariant0(palette, s); break;
    case 1: randomWalkSteps(palette, s); break;
    case 2: randomVariant2(palette, s, f, l); break;
    default: randomVariant3(palette, s, f, l); break;
    }
}

void UndoLastChange(PaletteEntries& palette, PaletteEditState& s) { std::swap(palette, s.undoPalette); }

void CopyEntriesTo(PaletteEntries& palette, PaletteEditState& s, int32_t first, int32_t last) {
    spreadEntries(palette, s, first, last, false);
}

void MergeEntriesTo(PaletteEntries& palette, PaletteEditState& s, int32_t first, int32_t last) {
    spreadEntries(palette, s, first, last, true);
}

// Only the range is remembered, not its colours: edits made before RunPendingCopy show up in what
// is copied.
void BeginCopy(PaletteEditState& s, PendingCopy kind) {
    s.pendingCopy = kind;
    s.pendingFirst = FirstSelected(s);
    s.pendingLast = LastSelected(s);
}

void RunPendingCopy(PaletteEntries& palette, PaletteEditState& s) {
    // Cleared before the range is checked, so a request that began with an empty selection is
    // dropped and does not linger.
    const PendingCopy kind = std::exchange(s.pendingCopy, PendingCopy::none);
    if (kind == PendingCopy::none || s.pendingFirst < 0) return;
    spreadEntries(palette, s, s.pendingFirst, s.pendingLast, kind == PendingCopy::mergeTo);
}

void SetEntry(PaletteEntries& palette, PaletteEditState& s, int32_t red, int32_t green, int32_t blue) {
    const int32_t f = FirstSelected(s);
    // Leaves before the drag begins, so a refused change does not disturb the undo copy.
    if (f < 0 || s.stencil[f]) return;
    const std::array<int32_t, 3> v{red, green, blue};
    beginSliderDrag(palette, s, v);
    for (int c = 0; c < 3; ++c) put(s, palette[f], c, std::clamp(v[c], 0, 255));
}

void ScaleEntries(PaletteEntries& palette, PaletteEditState& s, std::array<int32_t, 3> start,
                  std::array<int32_t, 3> slider) {
    beginSliderDrag(palette, s, start);
    for (int i = 0; i < kEntries; ++i) {
        if (!editable(s, i)) continue;
        for (int c = 0; c < 3; ++c) {
            if (s.dragStart[c] <= 0) continue;
            // Scaling from the undo copy keeps rounding from building up during a drag: level 100
            // with start 50 and slider 75 gives 150, and moving back to 50 gives exactly 100
            // again. The 64-bit product cannot overflow, and a negative slider counts as 0.
            const int64_t scaled = int64_t{channel(s.undoPalette[i], c)} * std::max(slider[c], 0) / s.dragStart[c];
            put(s, palette[i], c, static_cast<int32_t>(std::min<int64_t>(scaled, 255)));
        }
    }
}

void EndSliderDrag(PaletteEditState& s) { s.sliderDrag = 0; }

} // namespace lumio
