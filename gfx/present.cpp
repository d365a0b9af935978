#include "gfx/present.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#define LUMIO_X86 1
#include <immintrin.h>
#endif

namespace lumio::gfx {

namespace {

void rowPortable(const uint8_t* s, uint32_t* d, int n, const uint32_t* t) {
    for (int i = 0; i < n; ++i) d[i] = t[s[i]];
}

#if LUMIO_X86

// Scalar pixels until d reaches the alignment of the kernel's stores.
inline int headTo(const uint8_t* s, uint32_t* d, int n, const uint32_t* t, uintptr_t align) {
    int i = 0;
    while (i < n && (reinterpret_cast<uintptr_t>(d + i) & (align - 1)) != 0) {
        d[i] = t[s[i]];
        ++i;
    }
    return i;
}

template <bool Stream> __attribute__((target("sse2"))) inline void put128(__m128i* q, __m128i v) {
    if constexpr (Stream)
        _mm_stream_si128(q, v);
    else
        _mm_store_si128(q, v);
}

template <bool Stream>
__attribute__((target("sse2"))) void rowSse2(const uint8_t* s, uint32_t* d, int n, const uint32_t* t) {
    int i = headTo(s, d, n, t, 16);
    for (; i + 16 <= n; i += 16) {
        const uint8_t* p = s + i;
        __m128i* q = reinterpret_cast<__m128i*>(d + i);
        put128<Stream>(q + 0, _mm_set_epi32(int(t[p[3]]), int(t[p[2]]), int(t[p[1]]), int(t[p[0]])));
        put128<Stream>(q + 1, _mm_set_epi32(int(t[p[7]]), int(t[p[6]]), int(t[p[5]]), int(t[p[4]])));
        put128<Stream>(q + 2, _mm_set_epi32(int(t[p[11]]), int(t[p[10]]), int(t[p[9]]), int(t[p[8]])));
        put128<Stream>(q + 3, _mm_set_epi32(int(t[p[15]]), int(t[p[14]]), int(t[p[13]]), int(t[p[12]])));
    }
    rowPortable(s + i, d + i, n - i, t);
}

template <bool Stream> __attribute__((target("avx2"))) inline void put256(__m256i* q, __m256i v) {
    if constexpr (Stream)
        _mm256_stream_si256(q, v);
    else
        _mm256_store_si256(q, v);
}

// Scalar look-ups packed eight to a register. No gathers: on many processors
// a gather costs more than the eight loads it stands for, and while streaming
// stores are pending each one waits for them.
__attribute__((target("avx2"))) inline __m256i eight(const uint8_t* p, const uint32_t* t) {
    return _mm256_setr_epi32(int(t[p[0]]), int(t[p[1]]), int(t[p[2]]), int(t[p[3]]), int(t[p[4]]), int(t[p[5]]),
                             int(t[p[6]]), int(t[p[7]]));
}

template <bool Stream>
__attribute__((target("avx2"))) void rowAvx2(const uint8_t* s, uint32_t* d, int n, const uint32_t* t) {
    int i = headTo(s, d, n, t, 32);
    for (; i + 32 <= n; i += 32) {
        const uint8_t* p = s + i;
        __m256i* q = reinterpret_cast<__m256i*>(d + i);
        put256<Stream>(q + 0, eight(p, t));
        put256<Stream>(q + 1, eight(p + 8, t));
        put256<Stream>(q + 2, eight(p + 16, t));
        put256<Stream>(q + 3, eight(p + 24, t));
    }
    rowPortable(s + i, d + i, n - i, t);
}

#define LUMIO_BW_TARGET __attribute__((target("avx2,avx512f,avx512bw")))
#define LUMIO_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

template <bool Stream> LUMIO_BW_TARGET inline void put512(__m512i* q, __m512i v) {
    if constexpr (Stream)
        _mm512_stream_si512(q, v);
    else
        _mm512_store_si512(q, v);
}

// The table as two planes of 256 16-bit halves (blue and green, red and the
// top byte), eight 64-byte registers each, for vpermi2w look-ups.
struct alignas(64) HalfPlanes {
    uint16_t h[2][256];
};

void makeHalfPlanes(const uint32_t* t, HalfPlanes& p) {
    for (int v = 0; v < 256; ++v) {
        p.h[0][v] = uint16_t(t[v]);
        p.h[1][v] = uint16_t(t[v] >> 16);
    }
}

// 32 indices (16-bit) through one plane: four two-register permutes cover 64
// entries each, and bits 6 and 7 of the index pick among them.
LUMIO_BW_TARGET inline __m512i lookupHalves(const __m512i (&plane)[8], __m512i idx, __mmask32 bit6, __mmask32 bit7) {
    const __m512i a = _mm512_permutex2var_epi16(plane[0], idx, plane[1]);
    const __m512i b = _mm512_permutex2var_epi16(plane[2], idx, plane[3]);
    const __m512i c = _mm512_permutex2var_epi16(plane[4], idx, plane[5]);
    const __m512i e = _mm512_permutex2var_epi16(plane[6], idx, plane[7]);
    return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, a, b), _mm512_mask_blend_epi16(bit6, c, e));
}

template <bool Stream>
LUMIO_BW_TARGET void rowBw(const uint8_t* s, uint32_t* d, int n, const uint32_t* t, const HalfPlanes& p) {
    int i = headTo(s, d, n, t, 64);
    __m512i lo[8], hi[8];
    for (int r = 0; r < 8; ++r) {
        lo[r] = _mm512_load_si512(p.h[0] + 32 * r);
        hi[r] = _mm512_load_si512(p.h[1] + 32 * r);
    }
    // Regroup the 32 indices (four-byte groups 0 4 1 5 2 6 3 7) so that the
    // in-lane unpacks below come out in pixel order: lane j of the 16-bit
    // indices then holds pixels 4j..4j+3 and 16+4j..16+4j+3.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m512i bit6 = _mm512_set1_epi16(64), bit7 = _mm512_set1_epi16(128);
    for (; i + 32 <= n; i += 32) {
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), order);
        const __m512i idx = _mm512_cvtepu8_epi16(bytes);
        const __mmask32 m6 = _mm512_test_epi16_mask(idx, bit6), m7 = _mm512_test_epi16_mask(idx, bit7);
        const __m512i low = lookupHalves(lo, idx, m6, m7), high = lookupHalves(hi, idx, m6, m7);
        __m512i* q = reinterpret_cast<__m512i*>(d + i);
        put512<Stream>(q + 0, _mm512_unpacklo_epi16(low, high));
        put512<Stream>(q + 1, _mm512_unpackhi_epi16(low, high));
    }
    rowPortable(s + i, d + i, n - i, t);
}

// The table as four planes of 256 bytes (blue, green, red, top byte), four
// 64-byte registers each, for vpermi2b look-ups.
struct alignas(64) BytePlanes {
    uint8_t b[4][256];
};

void makeBytePlanes(const uint32_t* t, BytePlanes& p) {
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 4; ++c) p.b[c][v] = uint8_t(t[v] >> (8 * c));
}

LUMIO_VBMI_TARGET inline __m512i lookupPlane(const uint8_t* plane, __m512i idx, __mmask64 high) {
    const __m512i t0 = _mm512_load_si512(plane), t1 = _mm512_load_si512(plane + 64);
    const __m512i t2 = _mm512_load_si512(plane + 128), t3 = _mm512_load_si512(plane + 192);
    const __m512i lo = _mm512_permutex2var_epi8(t0, idx, t1);
    const __m512i hi = _mm512_permutex2var_epi8(t2, idx, t3);
    return _mm512_mask_blend_epi8(high, lo, hi);
}

template <bool Stream>
LUMIO_VBMI_TARGET void rowVbmi(const uint8_t* s, uint32_t* d, int n, const uint32_t* t, const BytePlanes& p) {
    int i = headTo(s, d, n, t, 64);
    // Regroup the indices so the in-lane unpacks below come out in pixel order:
    // dword 4L + k of the register takes dword 4k + L (a 4 x 4 transpose).
    const __m512i order = _mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0);
    for (; i + 64 <= n; i += 64) {
        const __m512i idx = _mm512_maskz_permutexvar_epi32(0xFFFF, order, _mm512_loadu_si512(s + i));
        const __mmask64 high = _mm512_movepi8_mask(idx);
        const __m512i b = lookupPlane(p.b[0], idx, high), g = lookupPlane(p.b[1], idx, high);
        const __m512i r = lookupPlane(p.b[2], idx, high), x = lookupPlane(p.b[3], idx, high);
        const __m512i bgLo = _mm512_unpacklo_epi8(b, g), bgHi = _mm512_unpackhi_epi8(b, g);
        const __m512i rxLo = _mm512_unpacklo_epi8(r, x), rxHi = _mm512_unpackhi_epi8(r, x);
        __m512i* q = reinterpret_cast<__m512i*>(d + i);
        put512<Stream>(q + 0, _mm512_unpacklo_epi16(bgLo, rxLo));
        put512<Stream>(q + 1, _mm512_unpackhi_epi16(bgLo, rxLo));
        put512<Stream>(q + 2, _mm512_unpacklo_epi16(bgHi, rxHi));
        put512<Stream>(q + 3, _mm512_unpackhi_epi16(bgHi, rxHi));
    }
    rowPortable(s + i, d + i, n - i, t);
}

#endif // LUMIO_X86

// One frame through a row function.
template <class Row> void eachRow(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes,
                                  int width, int height, Row row) {
    for (int y = 0; y < height; ++y)
        row(src + ptrdiff_t(y) * srcStride,
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + ptrdiff_t(y) * dstStrideBytes), width);
}

} // namespace

bool presentKernelSupported(PresentKernel k) {
    switch (k) {
    case PresentKernel::Portable: return true;
#if LUMIO_X86
    case PresentKernel::Sse2: return __builtin_cpu_supports("sse2");
    case PresentKernel::Avx2: return __builtin_cpu_supports("avx2");
    case PresentKernel::Avx512Bw:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw");
    case PresentKernel::Avx512Vbmi:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    default: return false;
    }
}

const char* presentKernelName(PresentKernel k) {
    switch (k) {
    case PresentKernel::Portable: return "portable";
    case PresentKernel::Sse2: return "sse2";
    case PresentKernel::Avx2: return "avx2";
    case PresentKernel::Avx512Bw: return "avx512bw";
    case PresentKernel::Avx512Vbmi: return "avx512vbmi";
    }
    return "?";
}

const char* presentMethodName(PresentMethod m) {
    if (m.stores == PresentStores::Plain) return presentKernelName(m.kernel);
    switch (m.kernel) {
    case PresentKernel::Portable: return "portable";
    case PresentKernel::Sse2: return "sse2+stream";
    case PresentKernel::Avx2: return "avx2+stream";
    case PresentKernel::Avx512Bw: return "avx512bw+stream";
    case PresentKernel::Avx512Vbmi: return "avx512vbmi+stream";
    }
    return "?";
}

void expandFrame(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes, int width,
                 int height, const ColourTable& table, PresentMethod method) {
    if (!src || !dst || width <= 0 || height <= 0) return;
    const uint32_t* t = table.data();
    const PresentKernel k = presentKernelSupported(method.kernel) ? method.kernel : PresentKernel::Portable;
#if LUMIO_X86
    const bool stream = method.stores == PresentStores::Streaming;
    auto run = [&](auto row) { eachRow(src, srcStride, dst, dstStrideBytes, width, height, row); };
    switch (k) {
    case PresentKernel::Portable:
        run([t](const uint8_t* s, uint32_t* d, int n) { rowPortable(s, d, n, t); });
        return;
    case PresentKernel::Sse2:
        run([t, row = stream ? rowSse2<true> : rowSse2<false>](const uint8_t* s, uint32_t* d, int n) { row(s, d, n, t); });
        break;
    case PresentKernel::Avx2:
        run([t, row = stream ? rowAvx2<true> : rowAvx2<false>](const uint8_t* s, uint32_t* d, int n) { row(s, d, n, t); });
        break;
    case PresentKernel::Avx512Bw: {
        HalfPlanes planes;
        makeHalfPlanes(t, planes);
        const auto row = stream ? rowBw<true> : rowBw<false>;
        run([&](const uint8_t* s, uint32_t* d, int n) { row(s, d, n, t, planes); });
        break;
    }
    case PresentKernel::Avx512Vbmi: {
        BytePlanes planes;
        makeBytePlanes(t, planes);
        const auto row = stream ? rowVbmi<true> : rowVbmi<false>;
        run([&](const uint8_t* s, uint32_t* d, int n) { row(s, d, n, t, planes); });
        break;
    }
    }
    if (stream) _mm_sfence(); // streaming stores are weakly ordered: finish them before anyone reads
#else
    (void)k;
    eachRow(src, srcStride, dst, dstStrideBytes, width, height,
            [t](const uint8_t* s, uint32_t* d, int n) { rowPortable(s, d, n, t); });
#endif
}

namespace {

// Above this many pixels (4K) the calibration buffer keeps the frame's width
// and fewer rows: the memory behaves alike, and no gigabyte is allocated.
constexpr int64_t kCalibrationPixels = 3840 * 2160;
// A method whose first run is this much slower than the best so far is not
// run again.
constexpr double kClearlySlower = 1.5;

// The vector kernels, the likely fastest first, so that slow ones are seen to
// be slow after one run.
constexpr PresentKernel kCandidates[] = {PresentKernel::Avx512Vbmi, PresentKernel::Avx512Bw, PresentKernel::Avx2,
                                         PresentKernel::Sse2};

} // namespace

PresentCalibration measurePresentMethods(int width, int height, std::span<const PresentKernel> kernels) {
    PresentCalibration c;
    c.width = width;
    c.height = height;
    std::vector<PresentMethod> candidates;
    for (PresentKernel k : kernels)
        if (k != PresentKernel::Portable && presentKernelSupported(k))
            for (PresentStores s : {PresentStores::Plain, PresentStores::Streaming}) candidates.push_back({k, s});
    if (candidates.empty() || width <= 0 || height <= 0) {
        c.chosen = candidates.empty() ? PresentMethod{} : candidates.back();
        return c;
    }
    const int rows = int(std::min<int64_t>(height, std::max<int64_t>(1, kCalibrationPixels / width)));
    const size_t pixels = size_t(width) * size_t(rows);
    const std::unique_ptr<uint8_t[]> src(new uint8_t[pixels]);
    for (size_t i = 0; i < pixels; ++i) src[i] = uint8_t((i * 37) ^ (i >> 11));
    ColourTable table{};
    for (size_t v = 0; v < table.size(); ++v) table[v] = uint32_t(v * 0x010203u);
    // Left unfilled: the untimed first run below touches its pages. 64-byte
    // aligned, as texture and DIB memory is.
    const std::unique_ptr<uint32_t[]> out(new uint32_t[pixels + 16]);
    const auto p = reinterpret_cast<uintptr_t>(out.get());
    uint32_t* dst = reinterpret_cast<uint32_t*>((p + 63) & ~uintptr_t(63));
    auto once = [&](PresentMethod m) {
        const auto t0 = std::chrono::steady_clock::now();
        expandFrame(src.get(), width, dst, ptrdiff_t(width) * 4, width, rows, table, m);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    };
    // Untimed: the output's pages touched, the widest vector unit woken.
    once(candidates.front());
    double best = INFINITY;
    for (PresentMethod m : candidates) {
        double t = once(m);
        if (t < best * kClearlySlower) t = std::min(t, once(m));
        c.timings.push_back({m, t});
        if (t < best) {
            best = t;
            c.chosen = m;
        }
    }
    return c;
}

const PresentCalibration& presentCalibration(int width, int height) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<PresentCalibration>> measured;
    std::lock_guard lock(mutex);
    for (const auto& c : measured)
        if (c->width == width && c->height == height) return *c;
    measured.push_back(std::make_unique<PresentCalibration>(measurePresentMethods(width, height, kCandidates)));
    return *measured.back();
}

} // namespace lumio::gfx
