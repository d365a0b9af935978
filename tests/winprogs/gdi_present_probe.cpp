// The presentation kernels as the Windows compiler builds them: every kernel
// this CPU runs against the portable one on random frames of awkward widths.
// One line per kernel and store kind, "<name> ok|DIFF|unsupported", then
// "best <name>" (the method the calibration chose for a 1920 x 1080 frame).
// Exit code: the number of kernels that differ.
#include <cstdio>
#include <random>
#include <vector>

#include "gfx/present.h"

int main() {
    using namespace lumio::gfx;
    std::mt19937 rng(9);
    ColourTable table{};
    for (uint32_t& c : table) c = rng();
    int diffs = 0;
    std::vector<PresentMethod> methods;
    for (PresentKernel k : {PresentKernel::Sse2, PresentKernel::Avx2, PresentKernel::Avx512Bw, PresentKernel::Avx512Vbmi})
        for (PresentStores stores : {PresentStores::Plain, PresentStores::Streaming}) methods.push_back({k, stores});
    for (PresentMethod m : methods) {
        if (!presentKernelSupported(m.kernel)) {
            std::printf("%s unsupported\n", presentMethodName(m));
            continue;
        }
        bool same = true;
        for (int w : {1, 17, 63, 64, 65, 333, 1927}) {
            const int h = 3, pitch = w + 5;
            Surface frame(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
            for (int shift = 0; shift < 16; shift += 3) {
                std::vector<uint32_t> want(size_t(pitch * h + 16)), got(size_t(pitch * h + 16));
                expandFrame(frame.data(), frame.stride(), want.data() + shift, pitch * 4, w, h, table,
                            PresentKernel::Portable);
                expandFrame(frame.data(), frame.stride(), got.data() + shift, pitch * 4, w, h, table, m);
                same = same && want == got;
            }
        }
        diffs += !same;
        std::printf("%s %s\n", presentMethodName(m), same ? "ok" : "DIFF");
    }
    std::printf("best %s\n", presentMethodName(presentMethodFor(1920, 1080)));
    std::fflush(stdout);
    return diffs;
}
