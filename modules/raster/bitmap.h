#pragma once
// The Bitmap module's control slots and private record (visible to tests),
// and the painting of its index picture.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "framework/module_kit.h"
#include "gfx/painter.h"
#include "images/dib.h"
#include "images/image_files.h"

namespace lumio {

namespace bitmap_slot {
enum : int {
    kDisplayType = 3, kForceGradient = 4, kSmoothing = 5, kRandomOrder = 6, kFileOrScreen = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace bitmap_slot

// "Display Type": how a picture is painted.
enum class BitmapDisplay : int32_t { Centred = 0, Stretched = 1, MirroredTiles = 2, Tiles = 3 };

// How a loader's job ended (the worker's exit codes).
inline constexpr int32_t kLoaderPainted = 0;
inline constexpr int32_t kLoaderNoPicture = 100;
inline constexpr int32_t kLoaderNoCapture = 200;
inline constexpr int32_t kLoaderFailed = 300;

// One picture's work, shared by the module and its loader: what the loader
// was started with (copies, so a loader outlives nothing it reads) and the
// flags the two threads poll. Only `running`, `showNow` and `finished` are
// touched by both while the loader runs; the rest is the loader's until
// `finished` is set.
struct BitmapJob {
    // Given at start.
    std::string pattern;
    int32_t displayType = 0;
    int32_t smoothing = 0;
    bool forceGradient = false;
    bool randomOrder = false;
    bool fromScreen = false;
    int32_t halfWidth = 0, halfHeight = 0;
    int32_t durationMs = 0;
    gfx::Surface* frame = nullptr;       // painted only while the loader holds it
    FrameAccess* frameAccess = nullptr;  // none: the job runs inside draw
    const PaletteEngine* palette = nullptr; // the colours a capture reads
    // The animation position the loader starts from, and where it left it.
    AnimationPosition animation;

    std::atomic<int32_t> running{1}; // 0 asks the loader to stop
    std::atomic<int32_t> showNow{0}; // the display thread waits inside draw: the loader may paint
    std::atomic<int32_t> finished{0};
    int32_t exitCode = kLoaderPainted;
    Dib picture; // the index picture, rows bottom-up
};

struct BitmapState final : ModuleState {
    uint32_t nextShow = 0; // when the next picture may be shown; 0 at first
    int32_t durationMs = 0;
    int32_t displayType = 0;
    int32_t halfWidth = 0, halfHeight = 0;
    int32_t smoothing = 0;
    int32_t forceGradient = 0;
    int32_t randomOrder = 0;
    int32_t fromScreen = 0;
    AnimationPosition animation; // persists across loaders
    // Without threads: when the screen capture of the job in hand is due.
    uint32_t captureDue = 0;
    std::shared_ptr<BitmapJob> job;
    std::thread loader;

    BitmapState() = default;
    BitmapState(const BitmapState&) = delete;
    BitmapState& operator=(const BitmapState&) = delete;
    // Stops a loader still at work: asked to stop and waited for up to 2 s;
    // one still decoding then is left to end by itself (it holds its job,
    // and never touches the frame once asked to stop).
    ~BitmapState() override;
};

// Paints an 8-bit index picture (value v shows logical palette entry v,
// wrapping past 235) by "Display Type" with the painter's frame as the
// surface, as the loader does.
void PaintIndexPicture(gfx::Painter& painter, const Dib& picture, BitmapDisplay display);

// The wait of a screen capture after its loader starts: about half the
// duration and a second and a half, in 50 ms steps.
uint32_t screenCaptureWaitMs(int32_t durationMs);

} // namespace lumio
