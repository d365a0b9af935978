#include "gfx/present.h"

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

// Scalar pixels until d reaches the alignment the streaming stores need.
inline int headTo(const uint8_t* s, uint32_t* d, int n, const uint32_t* t, uintptr_t align) {
    int i = 0;
    while (i < n && (reinterpret_cast<uintptr_t>(d + i) & (align - 1)) != 0) {
        d[i] = t[s[i]];
        ++i;
    }
    return i;
}

__attribute__((target("sse2"))) void rowSse2(const uint8_t* s, uint32_t* d, int n, const uint32_t* t) {
    int i = headTo(s, d, n, t, 16);
    for (; i + 16 <= n; i += 16) {
        const uint8_t* p = s + i;
        __m128i* q = reinterpret_cast<__m128i*>(d + i);
        _mm_stream_si128(q + 0, _mm_set_epi32(int(t[p[3]]), int(t[p[2]]), int(t[p[1]]), int(t[p[0]])));
        _mm_stream_si128(q + 1, _mm_set_epi32(int(t[p[7]]), int(t[p[6]]), int(t[p[5]]), int(t[p[4]])));
        _mm_stream_si128(q + 2, _mm_set_epi32(int(t[p[11]]), int(t[p[10]]), int(t[p[9]]), int(t[p[8]])));
        _mm_stream_si128(q + 3, _mm_set_epi32(int(t[p[15]]), int(t[p[14]]), int(t[p[13]]), int(t[p[12]])));
    }
    rowPortable(s + i, d + i, n - i, t);
}

// Streaming stores pay off once the output no longer fits in the cache; below
// that, plain stores leave the texture warm for the copy that follows.
constexpr size_t kStreamAbove = 16u << 20; // output bytes

template <bool Stream> __attribute__((target("avx2"))) inline void put256(__m256i* q, __m256i v) {
    if constexpr (Stream)
        _mm256_stream_si256(q, v);
    else
        _mm256_store_si256(q, v);
}

template <bool Stream>
__attribute__((target("avx2"))) void rowAvx2(const uint8_t* s, uint32_t* d, int n, const uint32_t* t) {
    int i = headTo(s, d, n, t, 32);
    const int* table = reinterpret_cast<const int*>(t);
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)));
        const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i + 8)));
        const __m256i c = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i + 16)));
        const __m256i e = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i + 24)));
        __m256i* q = reinterpret_cast<__m256i*>(d + i);
        put256<Stream>(q + 0, _mm256_i32gather_epi32(table, a, 4));
        put256<Stream>(q + 1, _mm256_i32gather_epi32(table, b, 4));
        put256<Stream>(q + 2, _mm256_i32gather_epi32(table, c, 4));
        put256<Stream>(q + 3, _mm256_i32gather_epi32(table, e, 4));
    }
    rowPortable(s + i, d + i, n - i, t);
}

// The table as four planes of 256 bytes (blue, green, red, top byte), four
// 64-byte registers each, for vpermi2b look-ups.
struct alignas(64) Planes {
    uint8_t b[4][256];
};

void makePlanes(const uint32_t* t, Planes& p) {
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 4; ++c) p.b[c][v] = uint8_t(t[v] >> (8 * c));
}

#define LUMIO_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

LUMIO_VBMI_TARGET inline __m512i lookupPlane(const uint8_t* plane, __m512i idx, __mmask64 high) {
    const __m512i t0 = _mm512_load_si512(plane), t1 = _mm512_load_si512(plane + 64);
    const __m512i t2 = _mm512_load_si512(plane + 128), t3 = _mm512_load_si512(plane + 192);
    const __m512i lo = _mm512_permutex2var_epi8(t0, idx, t1);
    const __m512i hi = _mm512_permutex2var_epi8(t2, idx, t3);
    return _mm512_mask_blend_epi8(high, lo, hi);
}

template <bool Stream> LUMIO_VBMI_TARGET inline void put512(__m512i* q, __m512i v) {
    if constexpr (Stream)
        _mm512_stream_si512(q, v);
    else
        _mm512_store_si512(q, v);
}

template <bool Stream>
LUMIO_VBMI_TARGET void rowVbmi(const uint8_t* s, uint32_t* d, int n, const uint32_t* t, const Planes& p) {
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

} // namespace

bool presentKernelSupported(PresentKernel k) {
    switch (k) {
    case PresentKernel::Portable: return true;
#if LUMIO_X86
    case PresentKernel::Sse2: return __builtin_cpu_supports("sse2");
    case PresentKernel::Avx2: return __builtin_cpu_supports("avx2");
    case PresentKernel::Avx512Vbmi:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    default: return false;
    }
}

PresentKernel bestPresentKernel() {
    static const PresentKernel best = [] {
#if defined(_WIN32)
        // Windows presents with SetDIBitsToDevice; and the Windows compiler cannot
        // keep spilled wide vectors aligned on the stack, so stay with 16-byte code.
        const PresentKernel order[] = {PresentKernel::Sse2};
#else
        const PresentKernel order[] = {PresentKernel::Avx512Vbmi, PresentKernel::Avx2, PresentKernel::Sse2};
#endif
        for (PresentKernel k : order)
            if (presentKernelSupported(k)) return k;
        return PresentKernel::Portable;
    }();
    return best;
}

const char* presentKernelName(PresentKernel k) {
    switch (k) {
    case PresentKernel::Portable: return "portable";
    case PresentKernel::Sse2: return "sse2";
    case PresentKernel::Avx2: return "avx2";
    case PresentKernel::Avx512Vbmi: return "avx512vbmi";
    }
    return "?";
}

void expandFrame(const uint8_t* src, ptrdiff_t srcStride, uint32_t* dst, ptrdiff_t dstStrideBytes, int width,
                 int height, const ColourTable& table, PresentKernel k) {
    if (!src || !dst || width <= 0 || height <= 0) return;
    if (!presentKernelSupported(k)) k = PresentKernel::Portable;
    const uint32_t* t = table.data();
    auto rowOut = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + ptrdiff_t(y) * dstStrideBytes);
    };
#if LUMIO_X86
    const bool stream = size_t(width) * size_t(height) * 4 > kStreamAbove;
    if (k == PresentKernel::Avx512Vbmi) {
        Planes planes;
        makePlanes(t, planes);
        const auto row = stream ? rowVbmi<true> : rowVbmi<false>;
        for (int y = 0; y < height; ++y) row(src + ptrdiff_t(y) * srcStride, rowOut(y), width, t, planes);
    } else if (k == PresentKernel::Avx2 || k == PresentKernel::Sse2) {
        const auto row = k == PresentKernel::Sse2 ? rowSse2 : stream ? rowAvx2<true> : rowAvx2<false>;
        for (int y = 0; y < height; ++y) row(src + ptrdiff_t(y) * srcStride, rowOut(y), width, t);
    }
    if (k != PresentKernel::Portable) {
        _mm_sfence(); // streaming stores are weakly ordered: finish them before anyone reads
        return;
    }
#endif
    for (int y = 0; y < height; ++y) rowPortable(src + ptrdiff_t(y) * srcStride, rowOut(y), width, t);
}

} // namespace lumio::gfx
