// Sphere: shaded disc sprites stamped around a centre, one per sector of a
// kaleidoscope, clipped to a circle and optionally to the sector.
#include "modules/vector/sphere.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "gfx/region.h"
#include "modules/kinds.h"
#include "modules/raster/effect.h"

namespace lumio {
using namespace sphere_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
// "Duration", "X Tiling", "Y Tiling" and "Symmetry" once shared registry
// slots 3, 4, 5 and 1 with "Random Size", "Clip Tiles", "Type" and "Clip", so
// the registry kept one set of values for each pair; they are now stored
// under their own slot numbers (settings files key controls by name).
constexpr ControlDef kControls[] = {
  // slot          reg  name            min   max   lo    hi  value  source        sense  mod
    {kSize,          0, "Size",          15,  250,   15,  250,   100, kSourceSet,       10,   1},
    {kClip,          1, "Clip",           0,    1,    0,    1,     1, kSourceRandom,    10,   0},
    {kReflect,       2, "Reflect",        0,    1,    0,    1,     0, kSourceRandom,    10,   0},
    {kRandomSize,    3, "Random Size",    0,    1,    0,    1,     0, kSourceSet,       10,   0},
    clipTilesRow().withSlot(kClipTiles).withRegistrySlot(4),
    {kType,          5, "Type",           0,    3,    0,    3,     0, kSourceRandom,    10,   0},
    {kRadius,        7, "Radius",         0,  100,    0,  100,   100, kSourceRandom,    10,   1},
    durationRow().withValue(20),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow().withRegistrySlot(6),
    symmetryRow().withLimits(1, 128).withValue(8),
    sweepRow(),
    xCenterRow().withSlot(kXCenter),
    yCenterRow().withSlot(kYCenter),
    drawStartRow(),
    drawStopRow(),
};
static_assert(kControls[0].absMax == kSphereLargestSize);

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, SphereState, is in the header)
// ---------------------------------------------------------------------------
// The frame is kept in palette indices, so a sprite holds the frame's own
// values: logical index k draws 10 + k on both (a palette device's sprite
// palette maps its entry i to the device's entry i + 10).
void renderSphereSprite(SphereState& s, int32_t index, int32_t shape) {
    gfx::Surface& sprite = s.sprites[static_cast<std::size_t>(index)];
    if (sprite.empty()) return;
    sprite.fill(0);
    s.spritePainter.setSurface(sprite);
    const int32_t middle = s.cacheSize / 2;
    drawIndexBlob(s.spritePainter, middle, middle, index * kSphereSpriteIndexStep, s.cacheSize + 2, shape);
}

namespace {

// The sprite size for a run: "Size" itself when it stays put, else the
// larger end of its range, so that every size it moves to fits the sprites.
int32_t spriteSize(const ModuleContext& ctx) {
    const ControlSlot& c = ctx.control(kSize);
    const int32_t size = isMovingSource(c.source) ? std::max(c.rangeLo, c.rangeHi) : c.value;
    return std::min(withinLimits(c, size), kSphereLargestSize);
}

// The ten sprites as views of the state's pixels, then rendered.
void renderSprites(SphereState& s) {
    const int32_t side = s.cacheSize + 2;
    for (int32_t i = 0; i < kSphereSprites; ++i) {
        uint8_t* corner = s.pixels->data() + static_cast<std::size_t>(i) * kSphereSpriteSide * kSphereSpriteSide;
        s.sprites[static_cast<std::size_t>(i)] = gfx::Surface::view(corner, side, side, kSphereSpriteSide);
        renderSphereSprite(s, i, s.shape);
    }
}

// This call's distance from the tile centre in percent: moving with a live
// source, drawn anew each call for "Random", else the value at start.
int32_t stampDistance(ModuleContext& ctx, const SphereState& s) {
    ControlSlot& c = ctx.control(kRadius);
    int32_t distance = s.radius;
    if (isLiveSource(c.source))
        readLiveControl(ctx, kRadius, distance);
    else if (c.source == kSourceRandom)
        distance = withinLimits(c, randomInRange(c.rangeLo, c.rangeHi));
    return distance;
}

// Which sprite this call stamps: the distance, scaled by the run's colour factor.
int32_t spriteForDistance(const SphereState& s, float distance, float reach) {
    if (!(reach > 0.0f)) return 0; // a frame without size: no distance to speak of
    const int32_t colourOffset = ftol(distance / reach * 236.0f) * s.colourFactor;
    return std::abs(imod(idiv(colourOffset, kSphereSpriteIndexStep), kSphereSprites));
}

int32_t stampSizeOf(const SphereState& s) {
    const int32_t size = s.randomSize ? imod(rand(), s.size) : s.size * 2 / (s.xTiling + s.yTiling);
    return std::min(std::max(size, kSphereSmallestStamp), s.size);
}

// The clips of one sector's stamps, each relative to its tile centre: the
// circle of diameter D about the stamp, narrowed to the sector's wedge when
// asked. Every tile that shows the sector the same way round has the same
// clip, so each is computed once per sector (at most eight: two stamps, four
// ways round) and moved to the tile.
class SectorClips {
public:
    SectorClips(int32_t side, bool toSector) : half_(side / 2), toSector_(toSector) {}

    gfx::Region placed(const SphereStamp& stamp) {
        if (stamp.sector != sector_) {
            sector_ = stamp.sector;
            count_ = 0;
        }
        const Shape key{relative(stamp.centre, stamp.tip), relative(stamp.first, stamp.tip),
                        relative(stamp.second, stamp.tip), {}};
        Shape* shape = std::find_if(shapes_.begin(), shapes_.begin() + count_, [&](const Shape& s) {
            return s.centre == key.centre && s.first == key.first && s.second == key.second;
        });
        if (shape == shapes_.begin() + count_) {
            if (count_ == kShapes) count_ = 0; // never full: two stamps, four ways round
            shape = &shapes_[static_cast<std::size_t>(count_++)];
            *shape = key;
            shape->clip = clipAbout(key);
        }
        gfx::Region clip = shape->clip;
        clip.offset(stamp.tip.x, stamp.tip.y);
        return clip;
    }

private:
    struct Shape {
        IntPoint centre, first, second;
        gfx::Region clip;
    };
    static constexpr int32_t kShapes = 8;

    static IntPoint relative(IntPoint p, IntPoint origin) { return {p.x - origin.x, p.y - origin.y}; }

    gfx::Region clipAbout(const Shape& s) const {
        const gfx::Rect box{s.centre.x - half_, s.centre.y - half_, s.centre.x + half_, s.centre.y + half_};
        gfx::Region clip = gfx::Region::ellipse(box);
        if (!toSector_) return clip;
        const gfx::Point wedge[] = {{0, 0}, {s.first.x, s.first.y}, {s.second.x, s.second.y}};
        // Only the part inside the stamp's box matters, so only that is computed.
        return clip.intersect(gfx::Region::polygon(wedge, gfx::FillMode::Winding, &box));
    }

    int32_t half_;
    bool toSector_;
    int32_t sector_ = -1;
    int32_t count_ = 0;
    std::array<Shape, kShapes> shapes_{};
};

// One stamp: the central D x D of the sprite copied about the stamp centre
// through its clip, narrowed to the tile when asked.
void paintStamp(gfx::Painter& dc, const SphereState& s, const SphereLayout& layout, const gfx::Surface& sprite,
                const SphereStamp& stamp, const gfx::Region& clip) {
    dc.SelectClipRgn(clip);
    if (s.clipTiles) {
        const int32_t left = stamp.column * layout.tileWidth, top = stamp.row * layout.tileHeight;
        dc.IntersectClipRect(left, top, left + layout.tileWidth, top + layout.tileHeight);
    }
    const int32_t half = s.stampSize / 2, source = s.cacheSize / 2 - half;
    dc.BitBlt(stamp.centre.x - half, stamp.centre.y - half, s.stampSize, s.stampSize, sprite, source, source);
    resetClip(&dc);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateSprites(SphereState& s) { return allocateBlock(s.pixels); }

void startSphere(ModuleContext& ctx, SphereState& s) {
    s.size = s.cacheSize = spriteSize(ctx);
    s.clipSector = startValue(ctx, kClip);
    s.reflect = startValue(ctx, kReflect);
    s.randomSize = startValue(ctx, kRandomSize);
    s.clipTiles = startValue(ctx, kClipTiles);
    s.shape = startValue(ctx, kType);
    s.radius = startValue(ctx, kRadius);
    s.restartTime = durationDeadline(ctx);
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.symmetry = startValue(ctx, kSymmetry);
    s.sweep = startValue(ctx, kSweep);
    s.xCenter = startValue(ctx, kXCenter);
    s.yCenter = startValue(ctx, kYCenter);
    s.colourFactor = rand() % 8;
    const int32_t halfWidth = ctx.width / 2, halfHeight = ctx.height / 2;
    s.halfDiagonal = std::sqrt(static_cast<float>(halfWidth * halfWidth + halfHeight * halfHeight));
    if (s.symmetry < 3) s.clipSector = 0;
    renderSprites(s);
}

int32_t drawStep(ModuleContext& ctx, SphereState& s) {
    // The wedge's reach follows the tiling of the call before.
    const float reach = s.halfDiagonal / static_cast<float>((s.xTiling + s.yTiling) / 2);
    readLiveControl(ctx, kSize, s.size);
    s.size = std::min(s.size, s.cacheSize); // a sound level may pass its range
    const float distance = static_cast<float>(stampDistance(ctx, s)) * 0.01f * reach;
    const gfx::Surface& sprite = s.sprites[static_cast<std::size_t>(spriteForDistance(s, distance, reach))];

    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kSymmetry, s.symmetry);
    if (s.symmetry < 3) s.clipSector = 0;
    readLiveControl(ctx, kSweep, s.sweep);
    readLiveControl(ctx, kXCenter, s.xCenter);
    readLiveControl(ctx, kYCenter, s.yCenter);

    const float step = symmetryStep(s.sweep, s.symmetry);
    const float jitter = static_cast<float>(rand()) * 0.000030518509f * step;
    s.stampSize = stampSizeOf(s);
    const SphereLayout layout{
        .symmetry = s.symmetry,
        .xTiling = s.xTiling,
        .yTiling = s.yTiling,
        .tileType = s.tileType,
        .tileWidth = ctx.width / s.xTiling,
        .tileHeight = ctx.height / s.yTiling,
        .xOrigin = ctx.width * s.xCenter / (s.xTiling * 100),
        .yOrigin = s.yCenter * ctx.height / (s.yTiling * 100),
        .step = step,
        .jitter = jitter,
        .reach = reach,
        .distance = distance,
        .reflect = s.reflect != 0,
    };

    if (ctx.dc && ctx.dc->surface()) {
        gfx::Painter& dc = *ctx.dc;
        // Up to 128 sectors x 400 tiles x 2 stamps: a stop or a spent
        // drawing budget ends the call at the next stamp.
        SectorClips clips(s.stampSize, s.clipSector != 0);
        forEachSphereStamp(layout, [&](const SphereStamp& stamp) {
            if (!ctx.keepDrawing()) return false;
            paintStamp(dc, s, layout, sprite, stamp, clips.placed(stamp));
            return true;
        });
    }

    if (durationOver(ctx, s.restartTime)) restartModule(ctx);
    return 0;
}

} // namespace

const ModuleOperations kSphereOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<SphereState, drawStep>,
    .allocate = allocateWith<SphereState, allocateSprites>,
    .start = startWith<SphereState, startSphere>,
    .free = kFreeState,
};

} // namespace lumio
