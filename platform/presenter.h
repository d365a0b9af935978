#pragma once
#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio {

// What changed since the previous present: the frame's pixels, the colours,
// or both. A presenter that keeps the frame apart from its colours (a texture
// looked up through a palette texture) uploads only what changed.
struct PresentChanges {
    bool frame = true;
    bool colours = true;
};

// Shows finished 8-bit frames: each value through the 256-entry colour table
// (the palette engine's 236 entries among the 20 static colours). Called by the
// display thread after a frame and by the palette thread after a palette step,
// always under the frame lock, so implementations need no locking of their own.
// The run calls it only when something changed, and no more often than once
// per refreshIntervalMs.
class Presenter {
public:
    virtual ~Presenter() = default;
    // False when the output has gone (window closed) or the frame is empty.
    virtual bool present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changes) = 0;
    // The screen's refresh interval in milliseconds: presents closer together
    // than this would never be seen. 0: show every present (off-screen runs).
    virtual double refreshIntervalMs() const { return 0; }
};

} // namespace lumio
