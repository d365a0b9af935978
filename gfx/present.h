#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio::gfx {

// Ways to expand an 8-bit frame through a colour table into 32-bit XRGB rows.
// All give the same bytes; they differ only in speed, and which is fastest
// depends on the processor (a kernel that wins on one loses badly on another:
// gathers, for one, are slow on many), so the choice is measured at run time.
enum class PresentKernel {
    Portable,   // plain C++
    Sse2,       // table look-ups, four pixels a 16-byte store (x86-64 baseline)
    Avx2,       // table look-ups, eight pixels a 32-byte store
    Avx512Bw,   // 16-bit permutes over the table split into two 16-bit planes, 32 pixels a step
    Avx512Vbmi, // byte permutes over the table split into four byte planes, 64 pixels a step
};

// Plain stores keep the output in the cache for the copy that follows;
// streaming (non-temporal) stores go round it, which can pay when the output
// is far larger than the cache.
enum class PresentStores { Plain, Streaming };

struct PresentMethod {
    PresentKernel kernel = PresentKernel::Portable;
    PresentStores stores = PresentStores::Plain;
    friend bool operator==(const PresentMethod&, const PresentMethod&) = default;
};

// Whether this CPU (and build) can run the kernel.
bool presentKernelSupported(PresentKernel k);
const char* presentKernelName(PresentKernel k);
// "avx512bw", "sse2+stream".
const char* presentMethodName(PresentMethod m);

// What the calibration measured for one frame size: each supported method's
// time for one frame (the best of its runs; methods clearly slower than the
// best after one run are not run again) and the fastest, which is chosen.
struct PresentCalibration {
    int width = 0, height = 0;
    PresentMethod chosen;
    struct Timing {
        PresentMethod method;
        double microseconds;
    };
    std::vector<Timing> timings;
};

// The method for frames of this size: measured once per size (a few
// milliseconds on a frame-sized buffer) and then remembered. SSE2 is always
// among the measured, so the choice is never slower than it on this CPU.
const PresentCalibration& presentCalibration(int width, int height);
// One measurement, not remembered, among the supported ones of `kernels`
// (what a processor without some of them would choose; for benchmarks).
PresentCalibration measurePresentMethods(int width, int height, std::span<const PresentKernel> kernels);
inline PresentMethod presentMethodFor(int width, int height) { return presentCalibration(width, height).chosen; }

// Writes width x height pixels: dst row y starts at dst + y * dstStrideBytes
// (4-byte aligned). An unsupported kernel falls back to Portable.
void expandFrame(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes, int width,
                 int height, const ColourTable& table, PresentMethod method);
inline void expandFrame(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes, int width,
                        int height, const ColourTable& table, PresentKernel k) {
    expandFrame(src, srcStride, dst, dstStrideBytes, width, height, table, PresentMethod{k, PresentStores::Plain});
}
// With the method chosen for the frame's size.
inline void expandFrame(const Surface& frame, uint32_t* dst, ptrdiff_t dstStrideBytes, const ColourTable& table) {
    expandFrame(frame.data(), frame.stride(), dst, dstStrideBytes, frame.width(), frame.height(), table,
                presentMethodFor(frame.width(), frame.height()));
}

} // namespace lumio::gfx
