#pragma once
// Animated GIF files of rendered frames (giflib): each frame with its own
// colour table (the palette as it was at that frame), looping for ever.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio {

class GifFile {
public:
    // Frames of width x height pixels, each shown `delayCs` hundredths of a second.
    GifFile(int width, int height, uint16_t delayCs);
    ~GifFile();
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    // False when giflib refused (the file cannot be finished then).
    bool add(const gfx::Surface& picture, const gfx::ColourTable& colours);
    // The whole file (empty when a frame failed); the GifFile is done after it.
    std::string finish();
    // giflib's words for what went wrong.
    std::string error() const;

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace lumio
