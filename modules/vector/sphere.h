#pragma once
// The Sphere module's control slots, named once for its control table, its
// drawing and its tests; its private record and the layout of one call's
// stamps, which the tests read as data.
#include <array>
#include <cstdint>
#include <memory>

#include "base/numeric.h"
#include "base/trig.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/surface.h"

namespace lumio {

namespace sphere_slot {
enum : int {
    kSize = 0, kClip = 1, kReflect = 2, kRandomSize = 3, kClipTiles = 4, kType = 5, kRadius = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kXCenter = 17, kYCenter = 18,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace sphere_slot

inline constexpr int32_t kSphereSprites = 10;
inline constexpr int32_t kSphereSpriteIndexStep = 20; // sprite i shades from palette index 20 i
inline constexpr int32_t kSphereLargestSize = 250;    // "Size" at most
// A sprite is two pixels wider than the size it was rendered at.
inline constexpr int32_t kSphereSpriteSide = kSphereLargestSize + 2;
inline constexpr int32_t kSphereSmallestStamp = 10;

// The sprites' pixels: ten squares of the largest side, each used from its
// top-left corner for the size of the run.
using SpherePixels = std::array<uint8_t, std::size_t{kSphereSpriteSide} * kSphereSpriteSide * kSphereSprites>;

struct SphereState final : ModuleState {
    int32_t xCenter = 0, yCenter = 0; // percent of the frame
    int32_t size = 0;                 // the size this call ("Size", modulated)
    int32_t cacheSize = 0;            // the size the sprites were rendered at
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t symmetry = 1;
    int32_t radius = 0;               // "Radius" at start (used when it does not move)
    int32_t colourFactor = 0;         // 0..7: how far the sprite choice follows the distance
    int32_t sweep = 0;
    int32_t shape = 0;                // "Type": a BlobShape
    uint32_t restartTime = 0;         // tick after which the module restarts
    float halfDiagonal = 0.0f;        // sqrt((W / 2)^2 + (H / 2)^2)
    int32_t clipSector = 0, reflect = 0, randomSize = 0, clipTiles = 0;
    int32_t stampSize = 0;            // D of the last call

    std::unique_ptr<SpherePixels> pixels;
    std::array<gfx::Surface, kSphereSprites> sprites; // views of `pixels`, (cacheSize + 2) square
    gfx::Painter spritePainter;                       // the sprites' own drawing layer
};

// Renders sprite `index` of the state's sprites at its cache size: concentric
// shapes of `shape` from palette index 20 x index at the rim, one index higher
// per pixel inward (discs, squares), or bands sweeping across (stripes).
void renderSphereSprite(SphereState& s, int32_t index, int32_t shape);

// ---------------------------------------------------------------------------
// One call's stamps, as data
// ---------------------------------------------------------------------------
// What places the stamps of one call: the tiling, the sector angle and the
// two lengths g (the wedge's reach) and h (the stamps' distance from the tile
// centre), and the jitter drawn for this call.
struct SphereLayout {
    int32_t symmetry = 1;
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t xOrigin = 0, yOrigin = 0; // the centre inside a tile
    float step = 0.0f;                // the sector angle
    float jitter = 0.0f;
    float reach = 0.0f;               // g
    float distance = 0.0f;            // h
    bool reflect = false;
};

// One stamp: its sector, tile, centre, and the wedge of its sector (the
// triangle tip, first and second corner) that a sector clip keeps it to.
struct SphereStamp {
    int32_t sector = 0, column = 0, row = 0;
    bool mirror = false; // the reflected stamp of the sector
    IntPoint centre, tip, first, second;
    bool operator==(const SphereStamp&) const = default;
};

// Every stamp of a call, in drawing order: sector by sector (the jitter
// flipping to step - jitter at each), within a sector column by column and
// within a column row by row over the admitted tiles, the reflected stamp
// right after its own. `visit(stamp)` answers false to stop.
template <typename Visit>
void forEachSphereStamp(const SphereLayout& layout, Visit&& visit) {
    const bool mirrorColumns = tileMirrored(TileAxis::Columns, layout.tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, layout.tileType);
    // trunc(length x sin a), trunc(length x cos a), in double as sin answers.
    auto polar = [](float length, float angle) {
        double sine = 0.0, cosine = 0.0;
        portableSinCos(static_cast<double>(angle), sine, cosine);
        return IntPoint{ftol(static_cast<double>(length) * sine), ftol(static_cast<double>(length) * cosine)};
    };
    float jitter = layout.jitter;
    for (int32_t i = 0; i < layout.symmetry; ++i) {
        jitter = layout.step - jitter;
        const float angle = static_cast<float>(i) * layout.step;
        const IntPoint first = polar(layout.reach, angle);
        const IntPoint second = polar(layout.reach, static_cast<float>(i + 1) * layout.step);
        const IntPoint own = polar(layout.distance, angle + jitter);
        const IntPoint reflected = polar(layout.distance, angle + (layout.step - jitter));
        for (int32_t n = 0; n < layout.xTiling; ++n) {
            for (int32_t j = 0; j < layout.yTiling; ++j) {
                if (!tileAdmitted(n, j, layout.tileType)) continue;
                const bool flipX = mirrorColumns && (n & 1) != 0, flipY = mirrorRows && (j & 1) != 0;
                const int32_t sx = flipX ? -1 : 1, sy = flipY ? -1 : 1;
                const IntPoint tip{flipX ? (n + 1) * layout.tileWidth - layout.xOrigin
                                         : n * layout.tileWidth + layout.xOrigin,
                                   flipY ? (j + 1) * layout.tileHeight - layout.yOrigin
                                         : j * layout.tileHeight + layout.yOrigin};
                auto placed = [&](IntPoint p) { return IntPoint{tip.x + sx * p.x, tip.y + sy * p.y}; };
                SphereStamp stamp{i, n, j, false, placed(own), tip, placed(first), placed(second)};
                if (!visit(stamp)) return;
                if (layout.reflect) {
                    stamp.mirror = true;
                    stamp.centre = placed(reflected);
                    if (!visit(stamp)) return;
                }
            }
        }
    }
}

} // namespace lumio
