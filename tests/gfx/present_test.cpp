#include "gfx/present.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lumio::gfx {
namespace {

// Every kernel this CPU runs gives the portable kernel's bytes, on random
// frames of awkward widths, with the output misaligned by each 4-byte step so
// the scalar heads and tails before and after the streaming stores are covered.
TEST(Present, EveryKernelGivesTheSameBytes) {
    std::mt19937 rng(42);
    ColourTable table{};
    for (uint32_t& c : table) c = rng(); // the top byte too: all kernels must carry it
    const int widths[] = {1, 3, 15, 16, 17, 63, 64, 65, 127, 152, 333, 1920 + 7};
    const PresentKernel kernels[] = {PresentKernel::Sse2, PresentKernel::Avx2, PresentKernel::Avx512Vbmi};
    int tested = 0;
    for (int w : widths) {
        const int h = 5;
        Surface frame(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
        const int pitch = w + 19; // pixels, deliberately not a multiple of 16
        std::vector<uint32_t> want(size_t(pitch * h + 16), 0xDEADBEEF);
        expandFrame(frame.data(), frame.stride(), want.data(), pitch * 4, w, h, table, PresentKernel::Portable);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(want[size_t(y * pitch + x)], table[frame.at(x, y)]);
        for (PresentKernel k : kernels) {
            if (!presentKernelSupported(k)) continue;
            ++tested;
            for (int shift = 0; shift < 16; ++shift) {
                std::vector<uint32_t> got(want.size() + 16, 0xDEADBEEF);
                expandFrame(frame.data(), frame.stride(), got.data() + shift, pitch * 4, w, h, table, k);
                ASSERT_TRUE(std::equal(want.begin(), want.end(), got.begin() + shift))
                    << presentKernelName(k) << " width " << w << " shift " << shift;
                // Nothing written before the first pixel.
                for (int i = 0; i < shift; ++i) ASSERT_EQ(got[size_t(i)], 0xDEADBEEF);
            }
        }
    }
    if (tested == 0) GTEST_SKIP() << "no vector kernel on this CPU";
    EXPECT_TRUE(presentKernelSupported(bestPresentKernel()));
}

} // namespace
} // namespace lumio::gfx
