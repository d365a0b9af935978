#include "gfx/present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace lumio::gfx {
namespace {

// Every kernel this CPU runs, with plain and with streaming stores, gives the
// portable kernel's bytes, on random frames of awkward widths, with the output
// misaligned by each 4-byte step so the scalar heads and tails before and
// after the vector stores are covered.
TEST(Present, EveryKernelGivesTheSameBytes) {
    std::mt19937 rng(42);
    ColourTable table{};
    for (uint32_t& c : table) c = rng(); // the top byte too: all kernels must carry it
    const int widths[] = {1, 3, 15, 16, 17, 63, 64, 65, 127, 152, 333, 1920 + 7};
    const PresentKernel kernels[] = {PresentKernel::Sse2, PresentKernel::Avx2, PresentKernel::Avx512Bw,
                                     PresentKernel::Avx512Vbmi};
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
            for (PresentStores stores : {PresentStores::Plain, PresentStores::Streaming}) {
                const PresentMethod m{k, stores};
                for (int shift = 0; shift < 16; ++shift) {
                    std::vector<uint32_t> got(want.size() + 16, 0xDEADBEEF);
                    expandFrame(frame.data(), frame.stride(), got.data() + shift, pitch * 4, w, h, table, m);
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), got.begin() + shift))
                        << presentMethodName(m) << " width " << w << " shift " << shift;
                    // Nothing written before the first pixel.
                    for (int i = 0; i < shift; ++i) ASSERT_EQ(got[size_t(i)], 0xDEADBEEF);
                }
            }
        }
    }
    if (tested == 0) GTEST_SKIP() << "no vector kernel on this CPU";
}

// The calibration measures every supported method, SSE2 among them wherever
// it runs, chooses the fastest it measured, and measures each size once.
TEST(Present, CalibrationChoosesTheFastestMeasuredMethod) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{37, 11}}) {
        const PresentCalibration& c = presentCalibration(w, h);
        EXPECT_EQ(&presentCalibration(w, h), &c) << "measured again";
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        ASSERT_TRUE(presentKernelSupported(c.chosen.kernel)) << presentMethodName(c.chosen);
        EXPECT_EQ(presentMethodFor(w, h), c.chosen);
        if (!presentKernelSupported(PresentKernel::Sse2)) continue;
        bool sse2 = false;
        for (const auto& t : c.timings) {
            ASSERT_TRUE(presentKernelSupported(t.method.kernel));
            EXPECT_NE(t.method.kernel, PresentKernel::Portable);
            sse2 = sse2 || t.method.kernel == PresentKernel::Sse2;
            EXPECT_GE(t.microseconds, 0);
        }
        EXPECT_TRUE(sse2) << "SSE2 is the yardstick";
        const auto fastest = std::min_element(c.timings.begin(), c.timings.end(),
                                              [](const auto& a, const auto& b) { return a.microseconds < b.microseconds; });
        EXPECT_EQ(fastest->method, c.chosen);
    }
    // No frame: no measurement, still a method that runs.
    EXPECT_TRUE(presentKernelSupported(presentMethodFor(0, 0).kernel));
}

} // namespace
} // namespace lumio::gfx
