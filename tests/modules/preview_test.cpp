// Renders of the modules at screen size through the palette engine's colours,
// for looking at: run with --gtest_also_run_disabled_tests; the PNGs land in
// $LUMIO_PREVIEW_DIR (default: the working folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "module_rig.h"
#include "palette/engine.h"

namespace lumio {
namespace {

std::string previewPath(const std::string& name) {
    const char* dir = std::getenv("LUMIO_PREVIEW_DIR");
    return std::string(dir ? dir : ".") + "/" + name + ".png";
}

// The logical entries as a fixed hue wheel: shows the index structure that
// the moving palette may hide in dark stretches.
gfx::ColourTable hueWheel() {
    std::array<gfx::PaletteEntry, gfx::kLogicalEntries> entries{};
    for (int i = 0; i < gfx::kLogicalEntries; ++i) {
        const double h = 6.0 * i / gfx::kLogicalEntries;
        const int sector = int(h);
        const auto up = uint8_t(255 * (h - sector)), down = uint8_t(255 - up);
        const uint8_t rgb[6][3] = {{255, up, 0}, {down, 255, 0}, {0, 255, up},
                                   {0, down, 255}, {up, 0, 255}, {255, 0, down}};
        entries[size_t(i)] = {rgb[sector][0], rgb[sector][1], rgb[sector][2], 0};
    }
    return gfx::makeColourTable(entries);
}

// `frames` frames of 30 ms, each with one draw and one palette step; the
// frame is written after each count in `shots`.
void renderPreview(int32_t kind, const std::string& name, int frames, std::initializer_list<int> shots,
                   std::initializer_list<std::pair<int, int32_t>> controls = {}) {
    ModuleRig rig(kind, 640, 480);
    for (auto [slot, value] : controls) rig.set(slot, value);
    std::unique_ptr<PaletteEngine> palette = CreatePaletteEngine(rig.clock);
    ASSERT_TRUE(palette);
    GenerateAllChannels(*palette);
    rig.begin(2000);
    for (int f = 1; f <= frames; ++f) {
        const int32_t answer = rig.draw();
        ASSERT_TRUE(answer == 0 || answer == kDrawWindowClosed);
        rig.clock.advance(30);
        RunPaletteStep(*palette);
        for (int shot : shots)
            if (shot == f) {
                const std::string path = previewPath(name + "_" + std::to_string(f));
                ASSERT_TRUE(writeIndexedPng(path, rig.frame, PaletteColourTable(*palette))) << path;
                const std::string hues = previewPath(name + "_" + std::to_string(f) + "_hues");
                ASSERT_TRUE(writeIndexedPng(hues, rig.frame, hueWheel())) << hues;
            }
    }
    DestroyPaletteEngine(palette);
}

TEST(ModulePreviews, DISABLED_BezierAndPlasmaAt640x480) {
    renderPreview(kKindBezier, "bezier", 400, {100, 400});
    // Five curves with a trail of 30 calls, three copies, 2 x 2 mirrored tiles.
    renderPreview(kKindBezier, "bezier_trail", 400, {400}, {{0, 5}, {2, 10}, {14, 3}, {10, 2}, {11, 2}});
    renderPreview(kKindPlasma, "plasma", 1400, {100, 300, 600, 1400});
}

} // namespace
} // namespace lumio
