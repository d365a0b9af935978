#pragma once
#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio {

// Shows finished 8-bit frames: each value through the 256-entry colour table
// (the palette engine's 236 entries among the 20 static colours). Called by the
// display thread after a frame and by the palette thread after a palette step,
// always under the frame lock, so implementations need no locking of their own.
class Presenter {
public:
    virtual ~Presenter() = default;
    // False when the output has gone (window closed) or the frame is empty.
    virtual bool present(const gfx::Surface& frame, const gfx::ColourTable& colours) = 0;
};

} // namespace lumio
