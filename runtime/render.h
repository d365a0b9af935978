#pragma once
// Headless renders: a saver run in virtual time on an off-screen frame, with
// no window, no threads and no outside sound, so the same display, size and
// seed give the same frames on every machine.
#include <cstdint>
#include <functional>

#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio {

class RunStore;

struct RenderRequest {
    int width = 0, height = 0;
    uint32_t frames = 0;  // frames to run
    uint32_t every = 1;   // hand out every K-th frame (1, K+1, ...: frame numbers counted from 1)
    uint32_t seed = 0;    // the clock's first tick, which seeds every random draw
    // The on-screen boxes drawn into the pictures handed out (never into the
    // run's frame): the display name as "ShowName" says and the frame-rate
    // read-out, in the palette screen's style, as grey panels of the static
    // colours.
    bool overlays = false;
};

// Largest frame side a render accepts.
inline constexpr int kRenderMaxSide = 16384;

// Called with the frame number (1-based) and the picture as shown; answer
// false to stop.
using RenderSink = std::function<bool(uint32_t frame, const gfx::Surface& picture, const gfx::ColourTable& colours)>;

// Runs the display the store starts with. Answers the number of frames
// handed out, or -1 when the run could not begin.
int64_t renderFrames(RunStore& store, const RenderRequest& request, const RenderSink& sink);

} // namespace lumio
