#pragma once
// Index and true-colour pictures, and the conversions that turn a loaded
// picture into 8-bit palette indices.
#include <cstdint>
#include <span>

#include "images/dib.h"

namespace lumio {

// An 8-bit picture of 256 colours, its bits cleared: the grey ramp (i, i, i)
// when `grey`, else `table` (at most 256 entries; the rest black), which is
// the colour table of the picture it will receive. False (and `out` empty)
// when the size is outside the picture limits or the memory cannot be had.
bool CreateIndexDib(Dib& out, bool grey, int32_t width, int32_t height, std::span<const RgbQuad> table = {});
// A 24-bit picture, no colour table, its bits cleared.
bool CreateTrueColourDib(Dib& out, int32_t width, int32_t height);
// The same for a section that is only drawn into and never written out: the
// header's image size stays 0.
bool CreateTrueColourSection(Dib& out, int32_t width, int32_t height);

// The grey of every pixel of a 16-, 24- or 32-bit picture into the 8-bit
// picture of the same size: (b + g + r) / 3 for 24 bits; for 16 and 32 bits
// each channel through its mask (one wider than 8 bits loses its lowest
// bits until 8 remain), scaled to 8 bits, and the three averaged in full
// width. Other depths, or pictures of different sizes, are left untouched
// (answer false).
bool ConvertToGrey(const Dib& source, Dib& target);

// What copying a picture of 8 bits or fewer into an 8-bit picture with a
// colour table of its own does: every pixel takes the first entry of the
// target's table nearest to its colour (so the indices stay as they are
// when both tables are equal, and colours turn to greys against the grey
// ramp). False when the depths or sizes do not fit.
bool MapToColourTable(const Dib& source, Dib& target);

// The grey ramp a grey index picture carries.
RgbQuad greyEntry(int level);

} // namespace lumio
