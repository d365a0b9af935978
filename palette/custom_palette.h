#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "gfx/colour.h"

namespace lumio {

// The 236 custom colours a display carries; a channel with the Custom effect
// takes its entries from them. Flags are always 1.
using PaletteEntries = std::array<gfx::PaletteEntry, gfx::kLogicalEntries>;
inline constexpr uint8_t kCustomEntryFlags = 1;

// Fills the entries with a gradient from a random start colour (rand() & 255
// per channel, red first). Every entry, the first included, is one step on; a
// channel that would leave 0..255 keeps its value and turns its step round.
void RandomGradient(std::span<gfx::PaletteEntry, gfx::kLogicalEntries> entries, int32_t redStep,
                    int32_t greenStep, int32_t blueStep);

// ---------------------------------------------------------------------------
// Editing the custom colours. The editor's state lives as long as the
// configuration program; the operations below are what its buttons and
// sliders do. Unless an operation says otherwise it changes only entries that
// are selected and not stenciled, and only channels that are not masked.
// Every editing operation except stencil, un-stencil and undo first copies
// the palette into `undoPalette` (one level of undo).

enum class PendingCopy : int32_t { none = 0, copyTo = 1, mergeTo = 2 };

struct PaletteEditState {
    std::array<uint8_t, gfx::kLogicalEntries> selection{}; // one contiguous range
    std::array<uint8_t, gfx::kLogicalEntries> stencil{};   // never changed by an operation
    PaletteEntries undoPalette{};
    int32_t maskRed = 0; // a masked channel is never written
    int32_t maskGreen = 0;
    int32_t maskBlue = 0;
    int32_t randomVariant = 0; // which Random variant runs next (mod 4)
    // "Copy To" / "Merge To" pressed: this source range waits for the next selection.
    PendingCopy pendingCopy = PendingCopy::none;
    int32_t pendingFirst = -1;
    int32_t pendingLast = -1;
    // A slider drag is in progress (its first movement took the undo copy),
    // and the slider values when it began.
    int32_t sliderDrag = 0;
    std::array<int32_t, 3> dragStart{};
    int32_t initialised = 0;
};

// The first opening of the editor: undo = palette, entry 0 selected, no stencil.
// Later openings keep everything.
void InitialisePaletteEdit(PaletteEditState& state, const PaletteEntries& palette);

int32_t FirstSelected(const PaletteEditState& state); // -1 when nothing is selected
int32_t LastSelected(const PaletteEditState& state);
// Selects the inclusive range between the two entries (either order), nothing else.
void SelectRange(PaletteEditState& state, int32_t anchor, int32_t other);
void StencilSelected(PaletteEditState& state);   // "Stencil"
void UnstencilSelected(PaletteEditState& state); // "Un-Stencil"

void NegativeEntries(PaletteEntries& palette, PaletteEditState& state);
void SmoothEntries(PaletteEntries& palette, PaletteEditState& state);
void RoughenEntries(PaletteEntries& palette, PaletteEditState& state);
void ShiftChannels(PaletteEntries& palette, PaletteEditState& state);
// Both need at least one entry strictly between the first and the last
// selected; otherwise they do nothing (the editor disables their buttons).
void GradientFill(PaletteEntries& palette, PaletteEditState& state);
void ReverseEntries(PaletteEntries& palette, PaletteEditState& state);
void RandomColours(PaletteEntries& palette, PaletteEditState& state);
// Exchanges palette and undo copy: a second undo redoes.
void UndoLastChange(PaletteEntries& palette, PaletteEditState& state);

// Spreads source entries a..b over the selected range: a target position x
// starts at a and grows by (b - a + 1) / (selected count) per target entry
// that is not stenciled. Copy takes the source colour, Merge the mean of
// source and target. The source is read from the palette as it was before
// the operation, so overlapping ranges are safe.
void CopyEntriesTo(PaletteEntries& palette, PaletteEditState& state, int32_t first, int32_t last);
void MergeEntriesTo(PaletteEntries& palette, PaletteEditState& state, int32_t first, int32_t last);
// "Copy To" / "Merge To" pressed: remember the selected range as the source.
void BeginCopy(PaletteEditState& state, PendingCopy kind);
// After a new selection: carries out and clears a pending copy or merge.
void RunPendingCopy(PaletteEntries& palette, PaletteEditState& state);

// A slider drag is undone as a whole: its first movement takes the undo copy,
// EndSliderDrag (the end of the drag) lets the next movement take a new one.
//
// One entry selected, a slider moved: the entry's unmasked channels take the
// three slider values.
void SetEntry(PaletteEntries& palette, PaletteEditState& state, int32_t red, int32_t green,
              int32_t blue);
// Several entries selected, a slider moved: the first movement of a drag also
// remembers `start` (the slider values as the drag began); every movement
// scales each selected entry from the undo copy by slider / start, at most
// 255. A channel whose start value is 0 has no ratio to scale by and keeps
// its colour.
void ScaleEntries(PaletteEntries& palette, PaletteEditState& state, std::array<int32_t, 3> start,
                  std::array<int32_t, 3> slider);
void EndSliderDrag(PaletteEditState& state);

// ---------------------------------------------------------------------------
// Palette files (".PAL"): the magic 00 42 00 42, a little-endian byte count
// (944) and 236 entries of red, green, blue, flags. Reading also accepts a
// plain 768-byte file of 256 triples of 6-bit values (entry i takes triple
// 256 * i / 237, red from its third byte, green from its first, blue from its
// second, each times 4).

inline constexpr std::array<uint8_t, 4> kPaletteFileMagic = {0x00, 0x42, 0x00, 0x42};
inline constexpr uint32_t kPaletteFileBytes = 944;
inline constexpr uintmax_t kPlainPaletteFileSize = 768;

// Written to a temporary file beside the target, then renamed over it, so a
// failed write never leaves a half-written palette. Answers 1 on success.
int32_t WritePaletteFile(const std::filesystem::path& path, const PaletteEntries& palette);
// Answers 1 and replaces the palette only when the whole file is sound; any
// other file (wrong magic and size, a count the file does not hold, no file)
// answers 0 and leaves the palette as it was.
int32_t ReadPaletteFile(const std::filesystem::path& path, PaletteEntries& palette);

} // namespace lumio
