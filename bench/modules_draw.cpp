#include <benchmark/benchmark.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "base/ticks.h"
#include "framework/module.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "modules/raster/pattern.h"
#include "modules/raster/effect.h"
#include "modules/raster/plasma.h"
#include "modules/raster/ray.h"
#include "modules/raster/stain.h"
#include "modules/raster/wave.h"
#include "modules/raster/wipe.h"
#include "modules/vector/flow.h"
#include "modules/vector/line.h"
#include "modules/vector/polygon.h"
#include "modules/vector/squiggle.h"
#include "modules/vector/sphere.h"
#include "modules/vector/vortex.h"
#include "platform/clock.h"
#include "platform/fonts.h"

namespace {

using namespace lumio;

// One module with default controls on a 1920 x 1080 frame, as the display
// loop runs it: allocate, start, then draw calls 30 ms apart.
struct FullHdModule {
    gfx::Surface frame{1920, 1080};
    gfx::Painter painter{frame};
    VirtualClock clock{1000};
    std::atomic<int32_t> running{1};
    ModuleLists lists;
    ModuleContext* module = nullptr;

    explicit FullHdModule(int32_t kind) {
        lists.environment = {&painter, 1920, 1080, nullptr, &clock, &running};
        module = addModule(lists, kind);
        seedRandom(1);
        module->ops.allocate(*module);
        module->ops.start(*module);
    }
    ~FullHdModule() { module->ops.free(*module); }
};

// Draw calls 30 ms apart, as the display loop makes them, of a module
// started again with these control values (none: the defaults as started).
// Controls named in `held` keep their values at start (their source "Set").
using ControlValues = std::initializer_list<std::pair<int, int32_t>>;
void drawWithValues(benchmark::State& state, int32_t kind, ControlValues values, std::initializer_list<int> held = {}) {
    FullHdModule m(kind);
    for (int slot : held) m.module->control(slot).source = kSourceSet;
    if (values.size() != 0) {
        for (auto [slot, value] : values) m.module->control(slot).value = value;
        m.module->ops.start(*m.module);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        m.clock.advance(30);
    }
    state.SetItemsProcessed(state.iterations());
}

// Ten rotated copies of one wide curve per call; the default trail is never erased.
void BM_BezierDraw(benchmark::State& state) { drawWithValues(state, kKindBezier, {}); }
BENCHMARK(BM_BezierDraw)->Unit(benchmark::kMicrosecond);

// Growing clouds: 512 subdivisions per call, a stretched picture every 5 s,
// the finishing effect and the next cloud's start. The 30 s holds (calls
// that return at once) are skipped outside the timing.
void BM_PlasmaDraw(benchmark::State& state) {
    FullHdModule m(kKindPlasma);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        m.clock.advance(30);
        auto* s = static_cast<PlasmaState*>(m.module->state.get());
        if (s->holding) {
            state.PauseTiming();
            m.clock.advance(static_cast<uint32_t>(s->durationMs) + 1);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlasmaDraw)->Unit(benchmark::kMicrosecond);

// The subdivision alone: the clock stands still, so no picture is shown;
// a finished cloud is started again outside the timing.
void BM_PlasmaGrow(benchmark::State& state) {
    FullHdModule m(kKindPlasma);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        if (static_cast<PlasmaState*>(m.module->state.get())->stackTop == 0) {
            state.PauseTiming();
            m.module->ops.start(*m.module);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlasmaGrow)->Unit(benchmark::kMicrosecond);

// The collapse alone: a ring of 60 bands filled per call. The generic
// "Draw/Vortex" spends most calls in the 20 s wait after each collapse,
// which answer at once; here the wait is skipped outside the timing.
void BM_VortexDraw(benchmark::State& state) {
    FullHdModule m(kKindVortex);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        m.clock.advance(30);
        if (!static_cast<VortexState*>(m.module->state.get())->alive) {
            state.PauseTiming();
            m.clock.advance(static_cast<VortexState*>(m.module->state.get())->waitMs + 1);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VortexDraw)->Unit(benchmark::kMicrosecond);

// The most work the controls allow per call: 500 bands in each of 20 x 20
// tiles (200,000 polygons), the ring rippled and straightened into 20 sides.
void BM_VortexDrawAtMost(benchmark::State& state) {
    using namespace vortex_slot;
    drawWithValues(state, kKindVortex,
                   {{kVertices, 500}, {kXTiling, 20}, {kYTiling, 20}, {kSides, 20}, {kRadiusFlux, 100},
                    {kFluxAmplitude, 400}, {kCollapseRate, 1}});
}
BENCHMARK(BM_VortexDrawAtMost)->Unit(benchmark::kMillisecond);

// The most work Polygon's controls allow per call: 20 corners in 50 rotated
// copies, each in 20 x 20 tiles (20,000 polygons), outlined.
void BM_PolygonDrawAtMost(benchmark::State& state) {
    using namespace polygon_slot;
    drawWithValues(state, kKindPolygon,
                   {{kVertices, 20}, {kSymmetry, 50}, {kXTiling, 20}, {kYTiling, 20}, {kOutline, 1}});
}
BENCHMARK(BM_PolygonDrawAtMost)->Unit(benchmark::kMillisecond);

// The most work Line's controls allow per call: 400 strips in 20 rotated
// copies, each in 20 x 20 tiles, filled by the segment and again by the
// eraser's replay (6,400,000 polygons).
void BM_LineDrawAtMost(benchmark::State& state) {
    using namespace line_slot;
    drawWithValues(state, kKindLine,
                   {{kColors, 400}, {kSymmetry, 20}, {kXTiling, 20}, {kYTiling, 20}, {kTrailLength, 1},
                    {kDeltaX1, 50}, {kDeltaY2, 50}});
}
BENCHMARK(BM_LineDrawAtMost)->Unit(benchmark::kMillisecond);

// The most work Squiggle's controls allow per call: 400 points in 20 rotated
// copies, each in 20 x 20 tiles with a 50-pixel pen (8000 polylines), and as
// many again for the eraser of a trail that is not endless.
void BM_SquiggleDrawAtMost(benchmark::State& state) {
    using namespace squiggle_slot;
    drawWithValues(state, kKindSquiggle,
                   {{kPoints, 400}, {kLatheX, 100}, {kLatheY, 100}, {kLatheZ, 100}, {kRadius, 100}, {kRotateX, 500},
                    {kRotateY, 500}, {kRotateZ, 500}, {kXTiling, 20}, {kYTiling, 20}, {kSymmetry, 20}, {kWidth, 50},
                    {kTrailLength, 1}});
}
BENCHMARK(BM_SquiggleDrawAtMost)->Unit(benchmark::kMillisecond);

// The most work Flow's controls allow per call: 198 rings of 20 sides in
// 20 x 20 tiles with a 50-pixel pen, and as many again for the eraser
// (158,400 polygons). Flat (argument 0), since the 3-D form drops the rings
// behind the camera; argument 1 is every control at its maximum, the spins
// and "Spacing" included.
void BM_FlowDrawAtMost(benchmark::State& state) {
    using namespace flow_slot;
    if (state.range(0) == 0)
        drawWithValues(state, kKindFlow,
                       {{kSides, 20}, {kThickness, 50}, {kXRate, 100}, {kYRate, 100}, {kRotateRate, 100},
                        {kDepth, 198}, {kXSpan, 50}, {kYSpan, 50}, {kXTiling, 20}, {kYTiling, 20}, {kFlux, 50},
                        {kTrailLength, 1}});
    else
        drawWithValues(state, kKindFlow,
                       {{kSides, 20}, {kThickness, 50}, {kXRate, 100}, {kYRate, 100}, {kRotateRate, 100},
                        {kDepth, 198}, {kXSpan, 50}, {kYSpan, 50}, {kXTiling, 20}, {kYTiling, 20}, {kFlux, 50},
                        {kTrailLength, 1}, {kXRotation, 100}, {kYRotation, 100}, {kZRotation, 100},
                        {kSpacing, 100}});
}
BENCHMARK(BM_FlowDrawAtMost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The most stamps Sphere's controls allow per call: 128 sectors in each of
// 20 x 20 tiles, each with its reflection, clipped to its sector and its tile
// (102,400 stamps of 12 pixels).
void BM_SphereDrawAtMost(benchmark::State& state) {
    using namespace sphere_slot;
    drawWithValues(state, kKindSphere,
                   {{kSymmetry, 128}, {kXTiling, 20}, {kYTiling, 20}, {kClip, 1}, {kReflect, 1}, {kClipTiles, 1},
                    {kSize, 250}, {kRadius, 60}},
                   {kClip, kReflect, kRadius});
}
BENCHMARK(BM_SphereDrawAtMost)->Unit(benchmark::kMillisecond);

// One whole wipe per call, of the type given and otherwise the default
// values (held, not drawn at random): "Draw/Wipe" below meets a wipe only
// once every 20 s of calls. The pauses between shapes sleep on the virtual
// clock, so this is the drawing alone.
void BM_WipeDraw(benchmark::State& state) {
    FullHdModule m(kKindWipe);
    for (int slot : {wipe_slot::kType, wipe_slot::kXStep, wipe_slot::kYStep, wipe_slot::kXTiling, wipe_slot::kYTiling})
        m.module->control(slot).source = kSourceSet;
    m.module->control(wipe_slot::kType).value = static_cast<int32_t>(state.range(0));
    m.module->control(wipe_slot::kDuration).value = 0;
    m.module->ops.start(*m.module);
    for (auto _ : state) benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(static_cast<WipeState*>(m.module->state.get())->paceCount / state.iterations()) +
                   " shapes x 16 tiles");
}
BENCHMARK(BM_WipeDraw)->DenseRange(kWipeLeftToRight, kWipeRandomBlocks)->Unit(benchmark::kMillisecond);

// Effect changes nothing with its default controls, so "Draw/Effect" says
// little: here every call is a burst ("Duration" 0) of every operation over a
// painted frame, with "X Strength" and "Y Strength" as the arguments: the
// defaults (100, 80), the smallest (10, 10: the most nested shapes) and the
// largest (500, 500: 500 blobs of 500 pixels, the worst case).
void BM_EffectBurst(benchmark::State& state) {
    using namespace effect_slot;
    registerSystemFonts();
    FullHdModule m(kKindEffect);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) m.frame.pixel(x, y) = uint8_t(10 + (x / 4 + y / 3) % 236);
    const std::pair<int, int32_t> controls[] = {
        {kRectangle, 2}, {kEllipse, 2}, {kRedraw, 13}, {kBlocks, 1}, {kTimeOfDay, 1}, {kChecker, 1},
        {kXStrength, int32_t(state.range(0))}, {kYStrength, int32_t(state.range(1))}, {kDuration, 0}};
    for (auto [slot, value] : controls) m.module->control(slot).value = value;
    m.module->ops.start(*m.module);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        m.clock.advance(30);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EffectBurst)->Args({100, 80})->Args({10, 10})->Args({500, 500})->Unit(benchmark::kMillisecond);

// A control held at a value (and a source, "Set" unless said).
struct ControlSetting {
    int slot, value;
    int32_t source = kSourceSet;
};
// A named set of controls; the name is the benchmark's label.
struct NamedSetting {
    const char* name;
    std::vector<ControlSetting> controls;
};

// A kind painted ring by ring with the controls of one setting, its next
// picture started when the rings meet; the "Duration" holds between pictures
// (calls that answer at once) are skipped outside the timing.
template <typename State>
void drawRingKind(benchmark::State& state, int32_t kind, const std::vector<NamedSetting>& settings) {
    FullHdModule m(kind);
    const NamedSetting& setting = settings[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(setting.name);
    for (const ControlSetting& c : setting.controls) {
        m.module->control(c.slot).value = c.value;
        m.module->control(c.slot).source = c.source;
    }
    m.module->ops.start(*m.module);
    auto* s = static_cast<State*>(m.module->state.get());
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module->ops.draw(*m.module));
        m.clock.advance(30);
        if (tickAfter(s->nextStart, m.clock.ticks())) {
            state.PauseTiming();
            m.clock.set(s->nextStart);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Rings of interference patterns, three per call. The arguments name a set
// of controls: 0 the defaults; 1 the heaviest per pixel (30 waves summed per
// pixel with both warps, noise, one tile); 2 every control at its maximum
// (Type 21 draws the function, 20 x 20 tiles).
void BM_PatternDraw(benchmark::State& state) {
    using namespace pattern_slot;
    drawRingKind<PatternState>(
        state, kKindPattern,
        {{"defaults", {}},
         {"30 wave sums a pixel, warps, noise",
          {{kWaves, 30}, {kType, 7}, {kTurbulence, 99}, {kTurbulenceType, 4}, {kParametric, 1}, {kDiffuse, 64}}},
         {"every control at its maximum",
          {{kWaves, 30}, {kTurbulence, 100}, {kType, 21}, {kParametric, 1}, {kTurbulenceType, 5},
           {kPatternDensity, 100}, {kWaveType, 6}, {kFolding, 20}, {kXTiling, 20}, {kYTiling, 20}, {kTileType, 5},
           {kDiffuse, 64}, {kBanding, 1000}}}});
}
BENCHMARK(BM_PatternDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Rings of texture, two per call. The arguments name a set of controls: 0
// the defaults (two random functions, cosine texture, edges mirrored); 1 the
// heaviest per pixel (lattice noise read three times a pixel by function 8,
// every pixel computed, both warps and the warped chequerboard, noise); 2
// every control at its maximum.
void BM_WaveDraw(benchmark::State& state) {
    using namespace wave_slot;
    drawRingKind<WaveState>(
        state, kKindWave,
        {{"defaults: cosine texture from its tables, folded edges", {}},
         {"lattice noise from its tables, every pixel, warps",
          {{kTypeI, 8}, {kTypeII, 8}, {kTextureType, 1}, {kTurbulence, 99}, {kTurbulenceType, 4}, {kParametric, 1},
           {kSymmetry, 0}, {kDiffuse, 64}, {kPolarPixel, 1}}},
         {"every control at its maximum",
          {{kTypeI, 13}, {kTypeII, 13}, {kTextureType, 1}, {kXDensity, 100}, {kYDensity, 100}, {kTurbulence, 100},
           {kTurbulenceType, 5}, {kParametric, 1}, {kXTiling, 20}, {kYTiling, 20}, {kTileType, 5}, {kSymmetry, 20},
           {kDiffuse, 64}, {kBanding, 1000}, {kPolarPixel, 1}, {kXPelSize, 100}, {kYPelSize, 100}}}});
}
BENCHMARK(BM_WaveDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The perimeter strip turned, rippled and painted three rings a call. The
// arguments: 0 the defaults (folded edges); 1 the heaviest per pixel (every
// ring scaled from the whole strip, a live "Frequency" and "Amplitude" so the
// ripple's sines are made anew every call, noise); 2 every control at its
// maximum.
void BM_RayDraw(benchmark::State& state) {
    using namespace ray_slot;
    drawRingKind<RayState>(
        state, kKindRay,
        {{"defaults: ripple terms kept, folded edges", {}},
         {"ripple terms made every call, scaled rings",
          {{kFrequency, 50, kSourceOscillate}, {kAmplitude, 12, kSourceOscFast}, {kFolding, 0}, {kDiffuse, 64}}},
         {"every control at its maximum",
          {{kFrequency, 200}, {kAmplitude, 200}, {kDensity, 500}, {kFolding, 20}, {kShiftRate, 500}, {kRayType, 3},
           {kXTiling, 20}, {kYTiling, 20}, {kTileType, 5}, {kDiffuse, 64}}}});
}
BENCHMARK(BM_RayDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Stains grown from the tile's middle, four rings per call ("Draw/Stain"
// meets mostly the 20 s holds). The arguments: 0 the defaults; 1 the heaviest
// per pixel (function 9, two weighted sums, over four nodes with both warps,
// noise, one tile); 2 every control at its maximum.
void BM_StainDraw(benchmark::State& state) {
    using namespace stain_slot;
    drawRingKind<StainState>(
        state, kKindStain,
        {{"defaults: function 4 of two nodes", {}},
         {"function 9 of four nodes, warps",
          {{kNodes, 4}, {kType, 9}, {kTurbulence, 99}, {kTurbulenceType, 4}, {kParametric, 1}, {kDiffuse, 64}}},
         {"every control at its maximum",
          {{kNodes, 4}, {kFolding, 20}, {kType, 10}, {kParametric, 1}, {kTurbulence, 100}, {kTurbulenceType, 5},
           {kXTiling, 20}, {kYTiling, 20}, {kTileType, 5}, {kDiffuse, 64}}}});
}
BENCHMARK(BM_StainDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every drawing kind with its default controls, one draw call per 30 ms of
// virtual time, as the display loop calls it: "Draw/<Kind>". A kind still
// being written answers at once. Kinds whose draw holds a finished picture
// for a while (Plasma) are measured over holds and work alike here; their
// own benchmarks above measure the work alone.
void BM_KindDraw(benchmark::State& state, int32_t kind) { drawWithValues(state, kind, {}); }

const bool kEveryKindRegistered = [] {
    for (int32_t kind = 0; kind <= kKindBitmap; ++kind)
        benchmark::RegisterBenchmark(("Draw/" + std::string(kKindNames[static_cast<std::size_t>(kind)])).c_str(),
                                     BM_KindDraw, kind)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
