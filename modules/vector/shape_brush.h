#pragma once
// The shape brush: strokes that stamp small, possibly nested, rotating
// polygons along a line instead of drawing a plain one. Level 0 is the
// outermost: a stamp of level L places vertices[L] points on a circle of
// radius size[L]; below the deepest level drawn (depth) each point gets a
// stamp of level L + 1, at the deepest level the points themselves are drawn
// (a polygon, a line for two points, a round dot of diameter size[depth] for
// fewer). A brush of depth 0 with fewer than two vertices strokes plain lines.
//
// Use in a kind: shapeBrushInit at start; per drawing pass a selection
// (ScopedShapeBrush, or shapeBrushSelect ... shapeBrushRelease) around any
// number of shapeBrushStroke calls. Strokes leave the brush as it was, so
// every stroke of a frame starts from the same angles.
#include <array>
#include <atomic>
#include <cstdint>

#include "gfx/painter.h"

namespace lumio {

// vertices[] beyond this are taken as this many.
inline constexpr uint8_t kShapeBrushMaxVertices = 10;

// The fill modes a style selects (style mod 9 mod 3).
enum ShapeBrushFill : uint8_t {
    kShapeFilledBlackOutline = 0, // filled polygons with a black outline
    kShapeFilledSameOutline = 1,  // filled polygons outlined in the same colour
    kShapeOutlineOnly = 2,        // outlines only
};

struct ShapeBrush {
    std::array<float, 3> size{};      // radius of each level's polygon, pixels
    std::array<float, 3> angle{};     // each level's rotation, radians
    std::array<float, 3> spin{};      // added to each level's angle at every stamp
    std::array<uint8_t, 3> vertices{}; // points of each level's polygon, 0..10
    int32_t spacing = 0;              // a stroke stamps every (spacing + 1)-th pixel
    int32_t stepCounter = 0;          // position in that cycle during a stroke
    gfx::Painter* surface = nullptr;  // none: the brush draws nothing
    uint8_t fillMode = 0;             // ShapeBrushFill
    uint8_t depth = 0;                // the deepest level drawn, 0..2
    // The display's run flag (ModuleContext::displayRunning): once it reads
    // 0 a stroke stamps nothing more, so a stop never waits for a long
    // stroke of large nested stamps. None: strokes always finish.
    const std::atomic<int32_t>* runFlag = nullptr;
    // What shapeBrushSelect replaced, for shapeBrushRelease to put back.
    bool selected = false;
    gfx::Pen previousPen{};
    gfx::Brush previousBrush{};
};

// Sets the brush up for a run; five random draws (a size ratio, a spin
// factor, then each level's starting angle in level order). The style picks
// fillMode = (style mod 9) mod 3 and depth = (style mod 9) div 3; with
// style 8 or less levels 1 and 2 follow the level above (the same vertices,
// size = ratio x size + 1 with ratio 0.18..0.67, spin x a factor 0.5..1.5),
// with 9 or more every level keeps its given values. A deepest level of two
// vertices (a line) is outlined only. stepCounter is left alone. The style
// is taken as an 8-bit value; vertex counts are kept within 0..10.
void shapeBrushInit(ShapeBrush& brush, gfx::Painter* surface, const std::array<int32_t, 3>& vertices, int32_t style,
                    int32_t spacing, const std::array<int32_t, 3>& sizes, const std::array<float, 3>& spins);

// Selects what a pass draws with in `colour` (PALETTEINDEX(i) to draw, RGB 0
// to erase): for dots a solid pen of width trunc(size[depth]) (the painter's
// brush untouched); otherwise a one-pixel pen and a solid brush, by fill
// mode: black pen and colour brush, both in the colour, or a pen in the
// colour and the null brush.
void shapeBrushSelect(ShapeBrush& brush, gfx::Colour colour);
// Puts back the pen and brush the selection replaced.
void shapeBrushRelease(ShapeBrush& brush);

// One stamp of the whole brush at (x, y), with its current angles. Point i of
// level L lies at (x + trunc(sin(theta_i + angle[L]) x size[L]),
// y + trunc(cos(theta_i + angle[L]) x size[L])), theta_i = i x 2 pi / n in
// single precision, so point 0 of an unturned level is straight below.
void shapeBrushStamp(const ShapeBrush& brush, int32_t x, int32_t y);

// One stroke from (x2, y2) towards (x1, y1); a stroke is never exactly
// vertical (x1 = x2 moves x1 one to the right). A plain-pen brush draws the
// line; otherwise the pixels are walked as LineDDA walks them (the end point
// left out) and every (spacing + 1)-th one, from the first on, is stamped,
// each stamp turning the levels by their spins divided by (length /
// spacing), so a stroke turns about as far whatever its length (spacing 0
// does not turn at all). The brush is unchanged afterwards.
void shapeBrushStroke(const ShapeBrush& brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A selection for one scope: shapeBrushSelect now, shapeBrushRelease on
// leaving, early returns included.
class ScopedShapeBrush {
public:
    [[nodiscard]] ScopedShapeBrush(ShapeBrush& brush, gfx::Colour colour) : brush_(brush) {
        shapeBrushSelect(brush_, colour);
    }
    ~ScopedShapeBrush() { shapeBrushRelease(brush_); }
    ScopedShapeBrush(const ScopedShapeBrush&) = delete;
    ScopedShapeBrush& operator=(const ScopedShapeBrush&) = delete;

private:
    ShapeBrush& brush_;
};

} // namespace lumio
