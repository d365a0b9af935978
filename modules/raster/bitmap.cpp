// Bitmap: pictures through the animated palette: a file (or the frame itself at
// half size) turned into 8-bit indices, smoothed and painted; a loader thread
// does the reading.
#include "modules/raster/bitmap.h"

#include <array>
#include <chrono>
#include <functional>
#include <system_error>

#include "base/random.h"
#include "base/ticks.h"
#include "images/conversion.h"
#include "modules/kinds.h"
#include "modules/raster/plasma.h"
#include "palette/engine.h"
#include "platform/files.h"

namespace lumio {
using namespace bitmap_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot             reg  name               min   max   lo    hi  value  source     sense  mod
    {kDisplayType,      0, "Display Type",      0,    3,    0,    3,     1, kSourceSet,    10,   0},  // 0 centred, 1 stretched, 2 mirrored tiles, 3 tiles
    {kForceGradient,    1, "Force Gradient",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 1 = show 8-bit images by brightness too
    {kSmoothing,        3, "Smoothing",         0,   10,    0,   10,     2, kSourceSet,    10,   0},  // BlurPixels passes
    {kRandomOrder,      4, "Random Order",      0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 1 random file, 0 the next file of the pattern
    {kFileOrScreen,     5, "File or Screen",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 0 file, 1 capture of the frame surface
    durationRow().withRegistrySlot(2).withLimits(0, 1000).withValue(12),  // seconds per picture
    strengthRow(),
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
// The draw call's window for the loader, and how long free waits for it.
constexpr uint32_t kShowWindowMs = 10;
constexpr auto kStopWait = std::chrono::milliseconds(2000);
// The loader's polls: the screen capture's wait, and the wait for the window.
constexpr uint32_t kCaptureWaitStepMs = 50;
constexpr auto kWindowPoll = std::chrono::milliseconds(1);
constexpr std::string_view kLoaderStep = "LoadAndConvertDIB";

// A picture's values are palette indices: value v shows logical entry v.
const std::array<uint16_t, 256> kPictureIndices = [] {
    std::array<uint16_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint16_t>(i);
    return t;
}();

bool threaded(const BitmapJob& job) { return job.frameAccess && job.frameAccess->threadsAllowed(); }

// Asks a loader to stop and waits for it (2 s at most); one that does not
// end in time keeps its job and finishes alone.
void stopLoader(BitmapState& s) {
    if (s.job) {
        s.job->running.store(0);
        s.job->showNow.store(1); // a loader waiting for its window sees the stop
    }
    if (!s.loader.joinable()) return;
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    while (s.job && !s.job->finished.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kWindowPoll);
    if (s.job && s.job->finished.load()) s.loader.join();
    else s.loader.detach();
}

} // namespace

BitmapState::~BitmapState() { stopLoader(*this); }

uint32_t screenCaptureWaitMs(int32_t durationMs) {
    const int32_t steps = (durationMs / 2 + 1000) / static_cast<int32_t>(kCaptureWaitStepMs) + 10;
    return static_cast<uint32_t>(steps) * kCaptureWaitStepMs;
}

// ---------------------------------------------------------------------------
// Algorithms
// ---------------------------------------------------------------------------

void PaintIndexPicture(gfx::Painter& p, const Dib& picture, BitmapDisplay display) {
    const int w = picture.width(), h = picture.height();
    const int sw = p.width(), sh = p.height();
    const gfx::Surface* frame = p.surface();
    if (!frame || w <= 0 || h <= 0 || picture.bitCount() != 8) return;
    const gfx::DibInfo info{w, h, kPictureIndices};
    const uint8_t* bits = picture.bits.data();
    p.SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    switch (display) {
    case BitmapDisplay::Centred: p.StretchDIBits((sw >> 1) - (w >> 1), (sh >> 1) - (h >> 1), w, h, 0, 0, w, h, bits, info); break;
    case BitmapDisplay::Stretched: p.StretchDIBits(0, 0, sw, sh, 0, 0, w, h, bits, info); break;
    case BitmapDisplay::MirroredTiles:
        // Every copy after the first is a pixel wider and overlaps its
        // neighbour by one column (row); every other copy is mirrored.
        p.StretchDIBits(0, 0, w, h, 0, 0, w, h, bits, info);
        for (int k = 0; (k + 1) * int64_t{w} < sw; ++k) {
            const int xk = (k + 1) * w;
            if (k % 2 == 0) p.StretchBlt(xk + w, 0, -(w + 1), h, *frame, 0, 0, w, h);
            else p.StretchBlt(xk - 1, 0, w + 1, h, *frame, 0, 0, w, h);
        }
        for (int k = 0; (k + 1) * int64_t{h} < sh; ++k) {
            const int yk = (k + 1) * h;
            if (k % 2 == 0) p.StretchBlt(0, yk + h, sw, -(h + 1), *frame, 0, 0, sw, h);
            else p.StretchBlt(0, yk - 1, sw, h + 1, *frame, 0, 0, sw, h);
        }
        break;
    case BitmapDisplay::Tiles:
        p.StretchDIBits(0, 0, w, h, 0, 0, w, h, bits, info);
        for (int64_t x = w - 1; x < sw; x += w) p.BitBlt(static_cast<int>(x), 0, w, h, *frame, 0, 0);
        for (int64_t y = h - 1; y < sh; y += h) p.BitBlt(0, static_cast<int>(y), sw, h, *frame, 0, 0);
        break;
    }
}

namespace {

// The half-size capture of the frame as greys: each value's colour on
// screen to the nearest entry of the grey ramp, round((r + g + b) / 3) with
// a third going down and two thirds up. Read while the frame is held.
bool captureFrame(BitmapJob& job) {
    if (!CreateIndexDib(job.picture, true, job.halfWidth, job.halfHeight)) return false;
    gfx::Surface half(job.halfWidth, job.halfHeight);
    gfx::Painter painter(half);
    painter.StretchBlt(0, 0, job.halfWidth, job.halfHeight, *job.frame, 0, 0, job.frame->width(), job.frame->height());
    const gfx::ColourTable colours =
        job.palette ? PaletteColourTable(*job.palette) : gfx::makeColourTable(std::array<gfx::PaletteEntry, gfx::kLogicalEntries>{});
    std::array<uint8_t, 256> grey{};
    for (std::size_t v = 0; v < 256; ++v) {
        const uint32_t c = colours[v];
        grey[v] = static_cast<uint8_t>(((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) + 1) / 3);
    }
    for (int y = 0; y < half.height(); ++y) {
        const uint8_t* in = half.row(y);
        uint8_t* out = job.picture.row(half.height() - 1 - y);
        for (int x = 0; x < half.width(); ++x) out[x] = grey[in[x]];
    }
    return true;
}

// A loaded picture as palette indices: greys for true colour (and for every
// picture with "Force Gradient"), otherwise its own indices.
bool convertPicture(BitmapJob& job, const Dib& image) {
    const bool grey = job.forceGradient || image.bitCount() > 8;
    if (!CreateIndexDib(job.picture, grey, image.width(), image.height(), image.colours)) return false;
    return image.bitCount() > 8 ? ConvertToGrey(image, job.picture) : MapToColourTable(image, job.picture);
}

void smooth(BitmapJob& job) {
    Dib& p = job.picture;
    const std::span<uint8_t> bits(p.bits.data(), p.bits.size());
    for (int32_t pass = 0; pass < job.smoothing && job.running.load(std::memory_order_relaxed); ++pass)
        BlurPixels(bits, static_cast<int32_t>(p.rowSize()), p.width(), p.height());
}

void paintJob(BitmapJob& job) {
    gfx::Painter painter(*job.frame);
    PaintIndexPicture(painter, job.picture, static_cast<BitmapDisplay>(job.displayType));
}

// The loader's picture, made with the frame held only while it reads it.
// Answers the exit code when there is nothing to paint.
std::optional<int32_t> makePicture(BitmapJob& job, const std::function<bool()>& holdFrame, const std::function<void()>& releaseFrame) {
    if (job.fromScreen) {
        if (!holdFrame()) return kLoaderPainted; // asked to stop
        const bool captured = captureFrame(job);
        releaseFrame();
        if (!captured) return kLoaderNoCapture;
    } else {
        const std::optional<Dib> image = LoadImageFile(job.pattern, job.randomOrder, &job.animation);
        if (!image) return kLoaderNoPicture;
        if (!convertPicture(job, *image)) return kLoaderNoPicture;
    }
    smooth(job);
    return std::nullopt;
}

// The loader thread (`LoadAndConvertDIB`): load or capture, convert, smooth,
// then paint in the first window a draw call opens.
void loaderThread(const std::shared_ptr<BitmapJob>& shared) {
    BitmapJob& job = *shared;
    // Once asked to stop, the loader touches nothing but its job: the run
    // may be gone.
    if (job.running.load()) job.frameAccess->workerStarted();
    try {
        seedRandom(systemClock().ticks());
        auto stopped = [&] { return job.running.load() == 0; };
        // Takes the frame when it is free; false when asked to stop first.
        auto holdFrame = [&] {
            while (!stopped()) {
                if (job.frameAccess->tryLockFrame()) return true;
                std::this_thread::sleep_for(kWindowPoll);
            }
            return false;
        };
        auto releaseFrame = [&] { job.frameAccess->unlockFrame(); };
        if (job.fromScreen) {
            const uint32_t steps = screenCaptureWaitMs(job.durationMs) / kCaptureWaitStepMs;
            for (uint32_t i = 0; i < steps && !stopped(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(kCaptureWaitStepMs));
        }
        if (const std::optional<int32_t> code = stopped() ? std::optional<int32_t>(kLoaderPainted) : makePicture(job, holdFrame, releaseFrame)) {
            job.exitCode = *code;
        } else {
            // Paint only while the display thread waits inside draw: a frame
            // taken between frames is let go again.
            bool painted = false;
            while (!painted && !stopped()) {
                if (job.showNow.load() && job.frameAccess->tryLockFrame()) {
                    if (!stopped() && job.showNow.load()) {
                        paintJob(job);
                        painted = true;
                    }
                    job.frameAccess->unlockFrame();
                } else {
                    std::this_thread::sleep_for(kWindowPoll);
                }
            }
        }
    } catch (...) {
        if (job.running.load()) job.frameAccess->workerFailed(kLoaderStep);
        job.exitCode = kLoaderFailed;
    }
    job.picture = Dib{};
    job.finished.store(1);
}

// Without threads the job is done inside the draw call's window: a screen
// capture once its wait is over, a file at once.
void runJobInline(ModuleContext& ctx, BitmapState& s, BitmapJob& job) {
    if (job.fromScreen && !tickAtOrAfter(ctx.ticks(), s.captureDue)) return;
    seedRandom(ctx.ticks());
    auto always = [] { return true; };
    auto nothing = [] {};
    if (const std::optional<int32_t> code = makePicture(job, always, nothing)) job.exitCode = *code;
    else paintJob(job);
    job.picture = Dib{};
    job.finished.store(1);
}

// ---------------------------------------------------------------------------
// Start and draw
// ---------------------------------------------------------------------------

void startLoader(ModuleContext& ctx, BitmapState& s) {
    stopLoader(s);
    s.halfWidth = (ctx.width + 1) / 2;
    s.halfHeight = (ctx.height + 1) / 2;
    s.displayType = startValue(ctx, kDisplayType);
    s.smoothing = startValue(ctx, kSmoothing);
    s.forceGradient = startValue(ctx, kForceGradient);
    s.randomOrder = startValue(ctx, kRandomOrder);
    s.fromScreen = startValue(ctx, kFileOrScreen);
    s.durationMs = static_cast<int32_t>(std::min<uint32_t>(durationMs(ctx), INT32_MAX));

    auto job = std::make_shared<BitmapJob>();
    job->pattern = std::string(fieldText(ctx.imagePath));
    // No pattern: the system's default pictures.
    if (job->pattern.empty()) job->pattern = joinPath(defaultPictureFolder(), "*.BMP");
    job->displayType = s.displayType;
    job->smoothing = s.smoothing;
    job->forceGradient = s.forceGradient != 0;
    job->randomOrder = s.randomOrder != 0;
    job->fromScreen = s.fromScreen != 0;
    job->halfWidth = s.halfWidth;
    job->halfHeight = s.halfHeight;
    job->durationMs = s.durationMs;
    job->frame = ctx.dc ? ctx.dc->surface() : nullptr;
    job->frameAccess = ctx.frameAccess;
    job->palette = ctx.palette;
    job->animation = s.animation;
    s.job = job;
    s.captureDue = ctx.ticks() + screenCaptureWaitMs(s.durationMs);
    if (!job->frame || !threaded(*job)) return;
    try {
        s.loader = std::thread(loaderThread, job);
    } catch (const std::system_error&) {
        job->exitCode = kLoaderFailed; // no thread: the next window tries again
        job->finished.store(1);
    }
}

void sleepInDraw(ModuleContext& ctx, uint32_t ms) {
    if (ctx.clock) ctx.clock->sleep(ms);
    else systemClock().sleep(ms);
}

int32_t drawBitmap(ModuleContext& ctx, BitmapState& s) {
    if (!s.job || !tickAfter(ctx.ticks(), s.nextShow)) return 0;
    // Held here: the restart below replaces the state's job.
    const std::shared_ptr<BitmapJob> job = s.job;
    job->showNow.store(1);
    // The module's sleep lets go of the frame: the loader paints now.
    sleepInDraw(ctx, kShowWindowMs);
    if (job->frame && !threaded(*job) && !job->finished.load()) runJobInline(ctx, s, *job);
    if (job->finished.load() || !job->frame) {
        s.animation = job->animation;
        if (s.loader.joinable()) s.loader.join();
        restartModule(ctx);
        s.nextShow = ctx.ticks() + static_cast<uint32_t>(s.durationMs);
    }
    job->showNow.store(0);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
const ModuleOperations kBitmapOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<BitmapState, drawBitmap>,
    .allocate = allocateWith<BitmapState>,
    .start = startWith<BitmapState, startLoader>,
    .free = kFreeState,
};

} // namespace lumio
