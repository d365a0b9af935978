// Presenting one frame: our look-up kernels against the physical limit (a
// write-only non-temporal fill of the output), memcpy of the output size, and
// SDL's own INDEX8 -> XRGB8888 blit, at 1080p and 4K, all in one process.
// BM_Dispatched runs the method the run-time calibration chose for the size
// and names it, with every method's calibration time, in its label.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/present.h"

namespace {

using namespace lumio::gfx;

// The fixed seed gives each benchmark of one size the same picture and colours, so their times
// compare like with like.
struct Frame {
    Surface frame;
    ColourTable table{};
    std::vector<uint32_t> out;
    // The 16 spare pixels are 64 bytes, enough for the at most 63 that dst() skips to reach an
    // aligned address.
    Frame(int w, int h) : frame(w, h), out(size_t(w) * size_t(h) + 16) {
        std::mt19937 rng(1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
        // The mask clears the top byte, the unused X of XRGB8888.
        for (uint32_t& c : table) c = rng() & 0xFFFFFF;
    }
    uint32_t* dst() { // 64-byte aligned, as texture memory is
        auto p = reinterpret_cast<uintptr_t>(out.data());
        // Rounds up to a multiple of 64: an address ending in 0x10 becomes 0x4F after the addition
        // and 0x40 after the mask, 48 bytes further on.
        return reinterpret_cast<uint32_t*>((p + 63) & ~uintptr_t(63));
    }
};

void setBytes(benchmark::State& state, int w, int h) {
    // The cast comes first so that the whole product is computed in 64 bits. Only output bytes
    // count, 8,294,400 a frame at 1920 by 1080, which makes the rates of all methods comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4);
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * w * h, benchmark::Counter::kIsRate);
}

void BM_NtFill(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Frame f(w, h);
    // Each store covers four pixels, so 1920 by 1080 takes 518,400 of them. The pixel count must
    // divide by four, as both registered sizes do, for the fill to reach the end.
    const size_t n = size_t(w) * size_t(h) / 4;
    for (auto _ : state) {
        __m128i* q = reinterpret_cast<__m128i*>(f.dst());
        const __m128i v = _mm_set1_epi32(0x00102030);
        // The streaming store faults on an address that is not 16-byte aligned; dst() gives more
        // than that.
        for (size_t i = 0; i < n; ++i) _mm_stream_si128(q + i, v);
        // Non-temporal stores are weakly ordered and may linger in write-combining buffers; the
        // fence makes each iteration pay for finishing its own.
        _mm_sfence();
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void BM_Memcpy(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Frame f(w, h);
    std::vector<uint32_t> src(size_t(w) * size_t(h), 0x00405060);
    for (auto _ : state) {
        std::memcpy(f.dst(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void BM_SdlBlitSurface(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Frame f(w, h);
    // This surface borrows the pixels of f.frame instead of copying them, so f must outlive it.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(f.frame.data(), w, h, 8, f.frame.stride(),
                                                          SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!src || !dst) {
        state.SkipWithError("SDL surfaces");
        return;
    }
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {uint8_t(f.table[size_t(i)] >> 16), uint8_t(f.table[size_t(i)] >> 8),
                              uint8_t(f.table[size_t(i)]), 255};
    SDL_SetPaletteColors(src->format->palette, colours.data(), 0, 256);
    for (auto _ : state) {
        // A palette step changes the colours every time, as it does while presenting.
        colours[0].r++;
        // Setting even one entry gives the palette a new version, so the next blit has to rebuild
        // its colour map. That cost belongs to the measured time.
        SDL_SetPaletteColors(src->format->palette, colours.data(), 0, 1);
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    setBytes(state, w, h);
}

void BM_Method(benchmark::State& state, PresentMethod m) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // Checked before any kernel code runs, since an instruction the processor lacks would end the
    // whole process, not just this benchmark.
    if (!presentKernelSupported(m.kernel)) {
        state.SkipWithError("not supported on this CPU");
        return;
    }
    Frame f(w, h);
    for (auto _ : state) {
        // The counterpart of the palette step in the SDL benchmark: successive iterations never
        // expand with the same table.
        f.table[0]++;
        // The output pitch is in bytes, 7680 for a width of 1920.
        expandFrame(f.frame.data(), f.frame.stride(), f.dst(), ptrdiff_t(w) * 4, w, h, f.table, m);
        benchmark::ClobberMemory();
    }
    setBytes(state, w, h);
}

void runChosen(benchmark::State& state, const PresentCalibration& c) {
    std::string label = std::string("chose ") + presentMethodName(c.chosen) + " (calibration:";
    // Adding 0.5 before the cut to int rounds to the nearest microsecond: 412.6 shows as 413us.
    for (const auto& t : c.timings)
        label += " " + std::string(presentMethodName(t.method)) + " " + std::to_string(int(t.microseconds + 0.5)) + "us";
    state.SetLabel(label + ")");
    // Running through BM_Method gives the chosen method the same timed loop as the fixed ones
    // below.
    BM_Method(state, c.chosen);
}

void BM_Dispatched(benchmark::State& state) {
    runChosen(state, presentCalibration(int(state.range(0)), int(state.range(1))));
}

// What the calibration picks when the processor lacks VBMI (it then has at
// most the 16-bit permutes of AVX-512BW).
void BM_DispatchedWithoutVbmi(benchmark::State& state) {
    const PresentKernel kernels[] = {PresentKernel::Avx512Bw, PresentKernel::Avx2, PresentKernel::Sse2};
    runChosen(state, measurePresentMethods(int(state.range(0)), int(state.range(1)), kernels));
}

constexpr PresentMethod plain(PresentKernel k) { return {k, PresentStores::Plain}; }
constexpr PresentMethod streaming(PresentKernel k) { return {k, PresentStores::Streaming}; }

// Each pair is width then height, read back as range(0) and range(1). The macro starts without an
// arrow because it is written after one.
#define SIZES Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_NtFill)->SIZES;
BENCHMARK(BM_Memcpy)->SIZES;
BENCHMARK(BM_SdlBlitSurface)->SIZES;
BENCHMARK(BM_Dispatched)->SIZES;
BENCHMARK(BM_DispatchedWithoutVbmi)->SIZES;
// The capture name becomes part of the benchmark's name, as in BM_Method/portable, and the method
// is passed as the extra argument.
BENCHMARK_CAPTURE(BM_Method, portable, plain(PresentKernel::Portable))->SIZES;
BENCHMARK_CAPTURE(BM_Method, sse2, plain(PresentKernel::Sse2))->SIZES;
BENCHMARK_CAPTURE(BM_Method, sse2_stream, streaming(PresentKernel::Sse2))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx2, plain(PresentKernel::Avx2))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx2_stream, streaming(PresentKernel::Avx2))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx512bw, plain(PresentKernel::Avx512Bw))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx512bw_stream, streaming(PresentKernel::Avx512Bw))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx512vbmi, plain(PresentKernel::Avx512Vbmi))->SIZES;
BENCHMARK_CAPTURE(BM_Method, avx512vbmi_stream, streaming(PresentKernel::Avx512Vbmi))->SIZES;

} // namespace
