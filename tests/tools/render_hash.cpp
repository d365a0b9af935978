// Renders a display headlessly, exactly as `lumio render` does, and prints a
// hash of every K-th frame's pixels and colour table. Built for Linux and for
// Windows, so a test can check that both systems draw the same pictures.
//   render_hash DISPLAY WIDTH HEIGHT FRAMES EVERY SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fonts.h"
#include "runtime/render.h"
#include "runtime/store_link.h"
#include "store/display.h"

namespace {

uint32_t fnv1a(uint32_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: render_hash DISPLAY WIDTH HEIGHT FRAMES EVERY SEED\n");
        return 2;
    }
    lumio::registerSystemFonts(); // as the programs do
    lumio::StoreLink link;
    link.ignoreBlankTimeout(true);
    lumio::StartDisplayStore(); // a first run makes the factory displays
    if (!lumio::DisplayFileExists(argv[1])) {
        std::fprintf(stderr, "render_hash: no display %s\n", argv[1]);
        return 3;
    }
    link.showInstead(argv[1]);
    lumio::RenderRequest request;
    request.width = std::atoi(argv[2]);
    request.height = std::atoi(argv[3]);
    request.frames = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10));
    request.every = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10));
    request.seed = static_cast<uint32_t>(std::strtoul(argv[6], nullptr, 10));
    const int64_t n = lumio::renderFrames(link, request, [](uint32_t frame, const lumio::gfx::Surface& picture,
                                                             const lumio::gfx::ColourTable& colours) {
        uint32_t pixels = 2166136261u;
        for (int y = 0; y < picture.height(); ++y) pixels = fnv1a(pixels, picture.row(y), static_cast<std::size_t>(picture.width()));
        const uint32_t table = fnv1a(2166136261u, colours.data(), sizeof colours);
        std::printf("frame %u pixels=%08x colours=%08x\n", frame, pixels, table);
        return true;
    });
    return n < 0 ? 4 : 0;
}
