#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/colour.h"
#include "gfx/surface.h"

namespace lumio::gfx {

// Ways to expand an 8-bit frame through a colour table into 32-bit XRGB rows.
// All give the same bytes; they differ only in speed.
enum class PresentKernel {
    Portable,   // plain C++
    Sse2,       // table look-ups, non-temporal 16-byte stores (x86-64 baseline)
    Avx2,       // 8-wide gathers, 32-byte stores
    Avx512Vbmi, // byte permutes over the table split into byte planes, 64 pixels a step
    // Avx2 and Avx512Vbmi stream (non-temporal stores) only when the output is
    // too big to stay in the cache (4K); smaller frames stay warm for the copy after.
};

// Whether this CPU (and build) can run the kernel.
bool presentKernelSupported(PresentKernel k);
// The fastest supported kernel, chosen once at run time.
PresentKernel bestPresentKernel();
const char* presentKernelName(PresentKernel k);

// Writes width x height pixels: dst row y starts at dst + y * dstStrideBytes
// (4-byte aligned). An unsupported kernel falls back to Portable.
void expandFrame(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes, int width,
                 int height, const ColourTable& table, PresentKernel k);
inline void expandFrame(const Surface& frame, uint32_t* dst, ptrdiff_t dstStrideBytes, const ColourTable& table) {
    expandFrame(frame.data(), frame.stride(), dst, dstStrideBytes, frame.width(), frame.height(), table,
                bestPresentKernel());
}

} // namespace lumio::gfx
