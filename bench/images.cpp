// The Bitmap module's two costs at 1920 x 1080: what the display thread pays
// while a picture is painted (inside the draw's window), and what the loader
// thread pays to make a picture of a file (read, convert, smooth). The
// generic module benchmark draws Bitmap without pictures, which measures
// nothing of either.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "gfx/painter.h"
#include "gfx/surface.h"
#include "images/bmp_reader.h"
#include "images/bmp_writer.h"
#include "images/conversion.h"
#include "modules/raster/bitmap.h"
#include "modules/raster/plasma.h"

namespace {

using namespace lumio;

const char* displayName(BitmapDisplay d) {
    switch (d) {
    case BitmapDisplay::Centred: return "centred";
    case BitmapDisplay::Stretched: return "stretched";
    case BitmapDisplay::MirroredTiles: return "mirrored tiles";
    case BitmapDisplay::Tiles: return "tiles";
    }
    return "";
}

// A 1024 x 768 index picture painted on a 1920 x 1080 frame by each
// "Display Type" (tiles of 1024 x 768 cover the frame in four copies).
void BM_BitmapPaint(benchmark::State& state) {
    const auto display = static_cast<BitmapDisplay>(state.range(0));
    gfx::Surface frame(1920, 1080);
    gfx::Painter painter(frame);
    Dib picture;
    CreateIndexDib(picture, true, 1024, 768);
    for (std::size_t i = 0; i < picture.bits.size(); ++i) picture.bits[i] = static_cast<uint8_t>(i * 7 / 5);
    for (auto _ : state) {
        PaintIndexPicture(painter, picture, display);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel(displayName(display));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BitmapPaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 24-bit BMP from memory to a smoothed index picture: our
// reader, the grey conversion and the default two smoothing passes.
void BM_PictureFromBmp(benchmark::State& state) {
    Dib source;
    CreateTrueColourDib(source, 1920, 1080);
    for (std::size_t i = 0; i < source.bits.size(); ++i) source.bits[i] = static_cast<uint8_t>(i * 13 / 7);
    const std::vector<uint8_t> file = bmpFileBytes(source);
    for (auto _ : state) {
        const std::optional<Dib> read = readBmp(file);
        Dib index;
        CreateIndexDib(index, true, read->width(), read->height());
        ConvertToGrey(*read, index);
        const std::span<uint8_t> bits(index.bits.data(), index.bits.size());
        for (int pass = 0; pass < 2; ++pass) BlurPixels(bits, static_cast<int32_t>(index.rowSize()), index.width(), index.height());
        benchmark::DoNotOptimize(index.bits.data());
    }
    state.SetLabel("24-bit BMP, grey, 2 smoothing passes");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureFromBmp)->Unit(benchmark::kMillisecond);

} // namespace
