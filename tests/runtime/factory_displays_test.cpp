// What a new user sees first: every factory display draws a picture soon
// after it starts, and the sound display that plays them in turn shows one
// after every switch. Headless renders on the real store and real kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/module.h"
#include "runtime/render.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

// Share of the frame's pixels that are not black (value 0), in percent.
int drawnPercent(const gfx::Surface& picture) {
    int64_t drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* row = picture.row(y);
        drawn += std::count_if(row, row + picture.width(), [](uint8_t v) { return v != 0; });
    }
    return static_cast<int>(100 * drawn / (int64_t(picture.width()) * picture.height()));
}

class FactoryDisplays : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        StartDisplayStore(display); // a first run: the factory set
    }
    // Renders `name` (or "Active" when empty) at 80 x 60, handing each frame's drawn share to `seen`.
    template <typename Seen>
    void render(const std::string& name, uint32_t frames, uint32_t every, Seen seen) {
        StoreLink link(display);
        link.ignoreBlankTimeout(true);
        if (!name.empty()) link.showInstead(name);
        const RenderRequest request{80, 60, frames, every, 1};
        ASSERT_GT(renderFrames(link, request,
                               [&](uint32_t frame, const gfx::Surface& picture, const gfx::ColourTable&) {
                                   seen(frame, drawnPercent(picture));
                                   return true;
                               }),
                  0)
            << name;
        ASSERT_EQ(link.insteadLoaded(), 1) << name;
    }

    Display display;
};

// The first ten seconds of each "[D]" display: a render frame lasts at least
// 20 ms, so 500 frames cover them; most of the ten samples show a picture.
TEST_F(FactoryDisplays, EachDrawsWithinItsFirstTenSeconds) {
    for (int kind = 0; kind < kFactoryKindCount; ++kind) {
        const std::string name = "[D] " + std::string(kKindNames[static_cast<std::size_t>(kind)]);
        int samples = 0, drawn = 0;
        render(name, 500, 50, [&](uint32_t, int percent) {
            ++samples;
            if (percent > 0) ++drawn;
        });
        EXPECT_EQ(samples, 10) << name;
        EXPECT_GE(drawn, 7) << name << " shows a picture in only " << drawn << " of " << samples << " samples";
    }
}

// "[R] Saved Sound Settings" switches every 16 s and clears the screen at
// each switch; every stretch between two clears shows a picture.
TEST_F(FactoryDisplays, TheSoundDisplayShowsAPictureAfterEverySwitch) {
    struct Stretch {
        uint32_t first = 0;
        int mostDrawn = 0;
    };
    std::vector<Stretch> stretches;
    int previous = 0;
    render("", 12000, 1, [&](uint32_t frame, int percent) {
        const bool cleared = percent == 0 && previous > 0;
        if (stretches.empty() || cleared) stretches.push_back({frame, 0});
        stretches.back().mostDrawn = std::max(stretches.back().mostDrawn, percent);
        previous = percent;
    });
    // About 12000 x 20 ms = 240 s of switches every 16 s (longer frames
    // only make fewer); the last stretch may be cut short by the render's end.
    ASSERT_GE(stretches.size(), 8u);
    for (std::size_t i = 0; i + 1 < stretches.size(); ++i)
        EXPECT_GT(stretches[i].mostDrawn, 0) << "the stretch from frame " << stretches[i].first << " stays black";
}

} // namespace
} // namespace lumio
