// The built-in decoders through our wrapper (PNG, JPEG and GIF by stb_image
// behind our own header checks, BMP by our reader): any bytes give a
// picture within the limit that holds together, or none. The limit is kept
// small so a lying header costs no time here; the checks are the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "images/picture_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int64_t kLimit = 1 << 20;
    const std::optional<lumio::Dib> dib = lumio::decodePicture(std::span<const uint8_t>(data, size), kLimit);
    if (dib && (!dib->wellFormed() || int64_t{dib->width()} * dib->height() > kLimit)) std::abort();
    return 0;
}
