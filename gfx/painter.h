#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/blit.h"
#include "gfx/colour.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/raster.h"
#include "gfx/region.h"
#include "gfx/surface.h"

namespace lumio::gfx {

// ---- Colours ---------------------------------------------------------------
// A COLORREF-shaped colour. The high byte says what the rest means:
//   0x00bbggrr  an RGB colour (RGB 0 is black),
//   0x0100iiii  PALETTEINDEX(i): logical palette entry i,
//   0x10ff00vv  DIBINDEX(v): the frame value v itself.
using Colour = uint32_t;

constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) { return Colour{r} | Colour{g} << 8 | Colour{b} << 16; }
constexpr Colour paletteIndex(int i) { return 0x01000000u | (uint32_t(i) & 0xFFFFu); }
constexpr Colour dibIndex(int v) { return 0x10FF0000u | (uint32_t(v) & 0xFFu); }
inline constexpr Colour kBlack = rgb(0, 0, 0);
inline constexpr Colour kWhite = rgb(255, 255, 255);

// The frame value a colour draws. PALETTEINDEX(i) gives 10 + i for i in
// 0..235; an index past the 236 logical entries draws entry 0 (value 10), as
// GDI does for an index beyond the selected palette. An RGB colour draws the
// nearest of the 20 static colours (black 0, white 255).
uint8_t frameValue(Colour c);
// The frame value of logical index i (the same policy as PALETTEINDEX).
constexpr uint8_t logicalValue(int i) {
    return uint8_t(kFirstLogicalValue + (i >= 0 && i < kLogicalEntries ? i : 0));
}
// R2_NOT / DSTINVERT on a palette display: entry i <-> 235 - i, black <-> white.
constexpr uint8_t inverted(uint8_t v) { return uint8_t(255 - v); }

// GetNearestPaletteIndex: the first of the 236 entries nearest (squared RGB
// distance) to the colour 0x00RRGGBB.
int nearestPaletteIndex(std::span<const PaletteEntry, kLogicalEntries> palette, uint32_t xrgbColour);

// ---- Drawing objects (plain values; nothing to delete) -----------------------
enum class PenStyle { Solid, Null };   // PS_SOLID, PS_NULL
enum class BrushStyle { Solid, Null }; // BS_SOLID, BS_NULL

// Width 0 or 1 is a cosmetic one-pixel pen (Bresenham, end point excluded);
// 2 and more a geometric pen centred on the path with round ends and joins.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Colour colour = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = kWhite;
    friend bool operator==(const Brush&, const Brush&) = default;
};
constexpr Pen CreatePen(PenStyle style, int width, Colour c) { return {style, width < 0 ? 0 : width, c}; }
constexpr Brush CreateSolidBrush(Colour c) { return {BrushStyle::Solid, c}; }
inline constexpr Pen kBlackPen{PenStyle::Solid, 0, kBlack};  // BLACK_PEN
inline constexpr Pen kWhitePen{PenStyle::Solid, 0, kWhite};  // WHITE_PEN
inline constexpr Pen kNullPen{PenStyle::Null, 0, kBlack};    // NULL_PEN
inline constexpr Brush kBlackBrush{BrushStyle::Solid, kBlack}; // BLACK_BRUSH
inline constexpr Brush kWhiteBrush{BrushStyle::Solid, kWhite}; // WHITE_BRUSH
inline constexpr Brush kNullBrush{BrushStyle::Null, kBlack};   // NULL_BRUSH

// Raster operations. Only those the program uses.
enum class Rop2 { CopyPen, Not };                                // R2_COPYPEN, R2_NOT
enum class Rop { SrcCopy, NotSrcCopy, Blackness, Whiteness, DstInvert, PatCopy };
enum class StretchMode { ColorOnColor, BlackOnWhite, WhiteOnBlack, Halftone }; // all sample as COLORONCOLOR

// A device-independent 8-bit bitmap given to SetDIBitsToDevice/StretchDIBits:
// rows of `width` bytes padded to a multiple of 4; height > 0 means rows are
// stored bottom-up (the first row in memory is the bottom one), height < 0
// top-down. With DIB_PAL_COLORS the colour table holds logical palette indices:
// pixel v draws logical entry palIndices[v], an index past entry 235 wraps
// round (236 draws entry 0, 255 entry 19, as GDI does), and a pixel value past
// the table draws entry 0.
struct DibInfo {
    int width = 0;
    int height = 0;
    std::span<const uint16_t> palIndices;
    static constexpr int strideFor(int width) { return (width + 3) & ~3; }
};

// ---- The painter -------------------------------------------------------------
// A device-context-like drawing layer over one 8-bit surface. Its pen, brush,
// raster operation, clip, stretch mode, fill mode, font and current position
// persist between calls, as in a CS_OWNDC window's device context. Methods keep
// GDI's names and argument order so drawing code reads like the GDI it models;
// boolean results are GDI's (false = nothing could be done).
//
// Every primitive is first intersected with the clip (always within the
// surface). Fills, figure outlines, wide-pen strokes and stroked paths write
// each of their pixels once, so R2_NOT inverts a wide outline exactly once even
// where its round caps overlap; cosmetic polylines go segment by segment as in
// GDI (each segment leaves out its end point, so joints are drawn once).
class Painter {
public:
    Painter() = default;
    explicit Painter(Surface& surface) { setSurface(surface); }
    // Retargets the painter (the state is kept) and drops the clip.
    void setSurface(Surface& surface);
    Surface* surface() const { return surface_; }
    int width() const { return surface_ ? surface_->width() : 0; }
    int height() const { return surface_ ? surface_->height() : 0; }

    // -- the drawing work allowed until the budget is set again, in units of
    // one pixel written or one row span computed. Once it is spent every
    // primitive returns at once and draws nothing, so no setting of a
    // module can make one frame cost without bound. A negative budget (the
    // start) means no limit; a primitive under way is always finished.
    // What is charged: pixels of spans, plotted points and blits as written,
    // the row spans a wide pen's or a path's coverage took to compute, the
    // points of a stroked line, and kPrimitiveWork for each primitive, the
    // set-up a primitive costs even where the clip leaves nothing of it.
    static constexpr int64_t kPrimitiveWork = 32;
    void setWorkBudget(int64_t units) {
        budget_ = units;
        work_ = 0;
    }
    bool workLeft() const { return budget_ < 0 || work_ < budget_; }
    // Work that must be done whatever the budget says (a wipe's closing black
    // fill: leaving the frame half wiped would be wrong); still counted.
    template <typename Work>
    void unmetered(Work&& work) {
        const int64_t budget = budget_;
        budget_ = -1;
        work();
        budget_ = budget;
    }
    int64_t workDone() const { return work_; }
    // INT64_MAX without a budget.
    int64_t workRemaining() const { return budget_ < 0 ? INT64_MAX : std::max<int64_t>(budget_ - work_, 0); }

    // -- state; each setter answers the previous value, as SelectObject does
    Pen SelectObject(const Pen& pen);
    Brush SelectObject(const Brush& brush);
    Font SelectObject(const Font& font);
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }
    const Font& font() const { return font_; }
    Rop2 SetROP2(Rop2 rop);
    Rop2 GetROP2() const { return rop2_; }
    StretchMode SetStretchBltMode(StretchMode mode);
    FillMode SetPolyFillMode(FillMode mode);
    Colour SetTextColor(Colour c);

    // -- clip. A null region removes the clip (the whole surface).
    void SelectClipRgn(const Region* region);
    void SelectClipRgn(const Region& region) { SelectClipRgn(&region); }
    void ExtSelectClipRgn(const Region* region, RegionOp op);
    // Narrows the clip to [left, right) x [top, bottom).
    void IntersectClipRect(int left, int top, int right, int bottom);
    // The clip in effect: the region selected, limited to the surface.
    Region clipRegion() const;
    bool hasClip() const { return clip_.has_value(); }
    // The region as selected (not limited to the surface); null without a clip.
    const Region* selectedClip() const { return clip_ ? &*clip_ : nullptr; }

    // -- lines with the selected pen and ROP2
    Point MoveToEx(int x, int y); // answers the previous position
    Point currentPosition() const { return pos_; }
    // From the current position to (x, y), end point excluded for a cosmetic pen;
    // (x, y) becomes the current position.
    bool LineTo(int x, int y);
    // Connected segments, the last point excluded. The current position is not used or moved.
    bool Polyline(std::span<const Point> points);
    // 1 + 3n points: cubic Bézier segments, stroked like a polyline.
    bool PolyBezier(std::span<const Point> points);

    // -- filled figures: the brush fills the interior, then the pen strokes the outline.
    // Rectangle with the null pen fills [left, right - 1) x [top, bottom - 1), as GDI
    // does; Ellipse fills the ellipse inscribed in the whole box either way, except
    // that with the null pen a box 2 pixels wide or high or less fills as Rectangle.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Ellipse(int left, int top, int right, int bottom);
    // Filled with the poly fill mode (Alternate by default); the outline is closed.
    bool Polygon(std::span<const Point> points);
    // Fills a region with a brush (FillRgn); ignores the ROP2 like GDI's PatBlt.
    bool FillRgn(const Region& region, const Brush& brush);

    // -- pixels
    // The frame value at (x, y), or -1 (CLR_INVALID) outside the clip or surface.
    int GetPixel(int x, int y) const;
    // Writes frameValue(c) (ignoring the ROP2, as GDI's SetPixel); false when clipped away.
    bool SetPixel(int x, int y, Colour c);

    // -- blits, all clipped to the destination's clip.
    // BLACKNESS, WHITENESS, DSTINVERT, PATCOPY (with the brush) over the rectangle.
    bool PatBlt(int x, int y, int width, int height, Rop rop);
    // Copies from any surface, this painter's own included (overlap-safe). Source
    // pixels outside the source surface leave the destination unchanged.
    bool BitBlt(int x, int y, int width, int height, const Surface& src, int xSrc, int ySrc, Rop rop = Rop::SrcCopy);
    // Stretches by nearest-pixel sampling (COLORONCOLOR). A negative width or
    // height on either side mirrors along that axis; see stretchAxis() for which
    // pixels a negative extent covers. `translate`, when given, maps each source
    // value (blits between surfaces with different colour tables).
    bool StretchBlt(int x, int y, int width, int height, const Surface& src, int xSrc, int ySrc, int wSrc,
                    int hSrc, Rop rop = Rop::SrcCopy, const std::array<uint8_t, 256>* translate = nullptr);
    // DIB_PAL_COLORS rows. ySrc counts from the bottom row for bottom-up DIBs, as
    // GDI does. SetDIBitsToDevice copies (xSrc, ySrc, width, height) 1:1; only
    // startScan 0 with all scans present is needed here, and others are refused.
    int SetDIBitsToDevice(int xDest, int yDest, int width, int height, int xSrc, int ySrc, int startScan,
                          int numScans, const uint8_t* bits, const DibInfo& info);
    // Answers the number of scan lines copied (0 on failure), as GDI.
    int StretchDIBits(int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                      const uint8_t* bits, const DibInfo& info, Rop rop = Rop::SrcCopy);

    // -- paths. Between BeginPath and EndPath, MoveToEx, LineTo, Polyline,
    // PolyBezier, Polygon and TextOutA add figures instead of drawing.
    bool BeginPath();
    bool EndPath();
    // Combines the closed path (filled with the poly fill mode) with the clip and discards it.
    bool SelectClipPath(RegionOp op);
    // Strokes the path with the selected pen (figures from Polygon and text closed) and discards it.
    bool StrokePath();
    // Fills the closed path with the brush and discards it.
    bool FillPath();
    bool AbortPath();

    // -- text with the selected font, the cell's top-left at (x, y) (TA_TOP |
    // TA_LEFT), transparent background, glyphs filled in the text colour.
    bool TextOutA(int x, int y, std::string_view text);
    Size GetTextExtentPoint32A(std::string_view text) const;

    // -- spans written through the clip with a colour and the ROP2. For drawing
    // code that computes its own coverage (and for the primitives above).
    void paintRegion(const Region& coverage, uint8_t value, Rop2 rop);

private:
    struct Figure {
        std::vector<Region::PointF> points;
        bool closed = false;
    };
    void strokePolyline(std::span<const Point> pts, bool closed);
    void strokeFigures(const std::vector<Figure>& figures);
    void writeSpan(int y, int x0, int x1, uint8_t value, Rop2 rop);
    void plot(int x, int y, uint8_t value, Rop2 rop);
    bool clipContains(int x, int y) const;
    Rect clipBounds() const;
    Region fillCoverage(const std::vector<Figure>& figures) const;
    void pathAdd(std::span<const Point> pts, bool closed, bool continueFigure);

    Surface* surface_ = nullptr;
    Pen pen_ = kBlackPen;
    Brush brush_ = kWhiteBrush;
    Font font_;
    Colour textColour_ = kBlack;
    Rop2 rop2_ = Rop2::CopyPen;
    StretchMode stretchMode_ = StretchMode::ColorOnColor;
    FillMode fillMode_ = FillMode::Alternate;
    std::optional<Region> clip_; // none: the whole surface
    int64_t budget_ = -1;
    int64_t work_ = 0;
    int depth_ = 0; // primitives under way (a figure's fill and outline are one)
    // One primitive under way: refused when the budget is spent, charged its
    // set-up once, and never cut off part way by the budget.
    struct WorkScope {
        explicit WorkScope(Painter& p);
        ~WorkScope();
        WorkScope(const WorkScope&) = delete;
        WorkScope& operator=(const WorkScope&) = delete;
        Painter& painter;
        bool refused;
    };
    Point pos_{};
    bool pathOpen_ = false;
    bool pathReady_ = false;
    std::vector<Figure> path_;
    StrokeSpans stroke_; // memory reused by every wide stroke
};

} // namespace lumio::gfx
