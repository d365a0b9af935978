#include "modules/vector/shape_brush.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/numeric.h"
#include "base/random.h"
#include "base/trig.h"
#include "gfx/raster.h"

namespace lumio {
namespace {

constexpr double kRandUnit = 0.000030518509; // 1 / 32767: rand() as 0..1
constexpr float kFullTurn = 6.2831855f;
// A stroke walks every pixel up to this length. Longer ones come only from
// coordinates far outside the frame (a projected point next to the camera,
// a saturated value): those visit only the pixels whose stamps can reach the
// frame, so no stroke costs more than one across it.
constexpr int64_t kLongestWalkedStroke = int64_t{1} << 20;

int32_t saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A brush filled in by hand may hold more levels or vertices than there are.
int deepestLevel(const ShapeBrush& b) { return std::min<int>(b.depth, 2); }
int vertexCount(const ShapeBrush& b, int level) {
    return std::min<int>(b.vertices[static_cast<std::size_t>(level)], kShapeBrushMaxVertices);
}

bool drawsDots(const ShapeBrush& b) { return vertexCount(b, deepestLevel(b)) < 2; }

bool stopped(const ShapeBrush& b) { return b.runFlag && b.runFlag->load(std::memory_order_relaxed) == 0; }

void stampLevel(const ShapeBrush& b, gfx::Painter& dc, int level, int32_t x, int32_t y) {
    const int n = vertexCount(b, level);
    const int depth = deepestLevel(b);
    if (level == depth && n < 2) {
        // A dot: the selected pen's width makes it a blob of diameter size[depth].
        dc.MoveToEx(x, y);
        dc.LineTo(saturated(int64_t{x} + 1), saturated(int64_t{y} + 1));
        return;
    }
    if (n == 0) return;
    const float angle = b.angle[static_cast<std::size_t>(level)];
    const double size = b.size[static_cast<std::size_t>(level)];
    const float step = kFullTurn / static_cast<float>(n);
    std::array<gfx::Point, kShapeBrushMaxVertices> points;
    float theta = 0.0f;
    for (int i = 0; i < n; ++i) {
        double sine = 0.0, cosine = 0.0;
        portableSinCos(static_cast<double>(theta + angle), sine, cosine);
        points[static_cast<std::size_t>(i)] = {saturated(int64_t{x} + ftol(sine * size)),
                                               saturated(int64_t{y} + ftol(cosine * size))};
        theta += step;
    }
    if (level < depth) {
        for (int i = 0; i < n; ++i) stampLevel(b, dc, level + 1, points[i].x, points[i].y);
    } else if (n == 2) {
        dc.MoveToEx(points[0].x, points[0].y);
        dc.LineTo(points[1].x, points[1].y);
    } else {
        dc.Polygon(std::span(points).first(static_cast<std::size_t>(n)));
    }
}

// How far a stamp's pixels can lie from its centre: the radii of the levels
// drawn, the deepest once more for a dot's pen, and a little for the outline.
int32_t stampReach(const ShapeBrush& b) {
    const int depth = deepestLevel(b);
    double reach = 4.0;
    for (int level = 0; level <= depth; ++level) reach += std::fabs(b.size[static_cast<std::size_t>(level)]);
    reach += std::fabs(b.size[static_cast<std::size_t>(depth)]);
    return reach < double(1 << 30) ? static_cast<int32_t>(std::ceil(reach)) : (1 << 30);
}

} // namespace

void shapeBrushInit(ShapeBrush& b, gfx::Painter* surface, const std::array<int32_t, 3>& vertices, int32_t style,
                    int32_t spacing, const std::array<int32_t, 3>& sizes, const std::array<float, 3>& spins) {
    const auto ratio = static_cast<float>(1.0 / (rand() * kRandUnit * 4 + 1.5));
    const auto spinFactor = static_cast<float>(rand() * kRandUnit + 0.5);
    const auto style8 = static_cast<uint8_t>(style);
    const int decoded = style8 % 9;
    b.surface = surface;
    b.fillMode = static_cast<uint8_t>(decoded % 3);
    b.depth = static_cast<uint8_t>(decoded / 3);
    for (std::size_t i = 0; i < 3; ++i) {
        b.vertices[i] = static_cast<uint8_t>(std::clamp<int32_t>(vertices[i], 0, kShapeBrushMaxVertices));
        b.size[i] = static_cast<float>(sizes[i]);
        b.angle[i] = static_cast<float>(rand() * kRandUnit);
        b.spin[i] = spins[i];
    }
    if (style8 <= 8) {
        // The inner levels follow the one above them.
        for (std::size_t i = 1; i < 3; ++i) {
            b.vertices[i] = b.vertices[i - 1];
            b.size[i] = ratio * b.size[i - 1] + 1.0f;
            b.spin[i] = spinFactor * spins[i - 1];
        }
    }
    if (b.vertices[b.depth] == 2) b.fillMode = kShapeOutlineOnly;
    b.spacing = spacing;
}

void shapeBrushSelect(ShapeBrush& b, gfx::Colour colour) {
    if (!b.surface) return;
    gfx::Painter& dc = *b.surface;
    if (!b.selected) {
        b.previousPen = dc.pen();
        b.previousBrush = dc.brush();
        b.selected = true;
    }
    if (drawsDots(b)) {
        const float diameter = b.size[static_cast<std::size_t>(deepestLevel(b))];
        dc.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, ftol(diameter), colour));
        return;
    }
    switch (b.fillMode) {
    case kShapeFilledBlackOutline:
        dc.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::kBlack));
        dc.SelectObject(gfx::CreateSolidBrush(colour));
        break;
    case kShapeFilledSameOutline:
        dc.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, colour));
        dc.SelectObject(gfx::CreateSolidBrush(colour));
        break;
    default:
        dc.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, colour));
        dc.SelectObject(gfx::kNullBrush);
        break;
    }
}

void shapeBrushRelease(ShapeBrush& b) {
    if (!b.surface || !b.selected) return;
    b.surface->SelectObject(b.previousPen);
    b.surface->SelectObject(b.previousBrush);
    b.selected = false;
}

void shapeBrushStamp(const ShapeBrush& brush, int32_t x, int32_t y) {
    if (brush.surface) stampLevel(brush, *brush.surface, 0, x, y);
}

void shapeBrushStroke(const ShapeBrush& brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!brush.surface) return;
    gfx::Painter& dc = *brush.surface;
    if (x1 == x2) x1 = x1 == std::numeric_limits<int32_t>::max() ? x1 - 1 : x1 + 1;
    if (vertexCount(brush, 0) <= 1 && deepestLevel(brush) == 0) {
        dc.MoveToEx(x1, y1);
        dc.LineTo(x2, y2);
        return;
    }

    // The walk turns a copy, so the brush itself never changes.
    ShapeBrush walk = brush;
    walk.stepCounter = 0;
    const int64_t dx = std::abs(int64_t{x1} - x2), dy = std::abs(int64_t{y1} - y2);
    const int64_t length = std::max(dx, dy);
    for (float& spin : walk.spin)
        spin = walk.spacing == 0 ? 0.0f : spin / (static_cast<float>(length) / static_cast<float>(walk.spacing));

    // Stamps that cannot reach the frame are not drawn; they still turn the levels.
    const int32_t reach = stampReach(walk);
    const gfx::Rect near = gfx::clampedRect(-reach, -reach, dc.width() + reach, dc.height() + reach);

    if (length <= kLongestWalkedStroke) {
        gfx::LineDDA(x2, y2, x1, y1, [&](int x, int y) {
            if (stopped(walk)) return;
            if (walk.stepCounter == 0) {
                if (near.contains(x, y)) shapeBrushStamp(walk, x, y);
                for (std::size_t i = 0; i < 3; ++i) walk.angle[i] += walk.spin[i];
            }
            if (walk.stepCounter == walk.spacing) walk.stepCounter = 0;
            else ++walk.stepCounter;
        });
        return;
    }

    // A pixel's step along the major axis says whether it is stamped and how
    // many stamps turned the levels before it.
    const bool xMajor = dx >= dy;
    const int64_t cycle = walk.spacing >= 0 ? int64_t{walk.spacing} + 1 : 0; // 0: only the first pixel
    const ShapeBrush start = walk;
    gfx::walkLine(
        x2, y2, x1, y1,
        [&](int x, int y) {
            if (stopped(walk)) return;
            const int64_t step = xMajor ? std::abs(int64_t{x} - x2) : std::abs(int64_t{y} - y2);
            if (cycle == 0 ? step != 0 : step % cycle != 0) return;
            const auto stamps = static_cast<float>(cycle == 0 ? 0 : step / cycle);
            for (std::size_t i = 0; i < 3; ++i) walk.angle[i] = start.angle[i] + start.spin[i] * stamps;
            shapeBrushStamp(walk, x, y);
        },
        &near);
}

} // namespace lumio
