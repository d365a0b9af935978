/*
 * Presents a random frame at each of three sizes and compares every pixel left in the renderer's
 * target with the colour table's entry for that frame value. Each size gets its own target,
 * renderer and presenter, and the fixed seed keeps a failure repeatable.
 */
#include "apps/lumio/host/sdl_presenter.h"

#include <gtest/gtest.h>

#include <random>

namespace lumio {
namespace {

// A real SDL software renderer drawing into a memory surface: what the
// presenter shows must be each frame value's colour, at every size change.
TEST(SdlPresenter, ShowsEveryValueThroughTheColourTable) {
    std::mt19937 rng(5);
    gfx::ColourTable table{};
    for (uint32_t& c : table) c = rng() & 0xFFFFFF;
    for (auto [w, h] : {std::pair{37, 11}, std::pair{152, 112}, std::pair{37, 11}}) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        {
            // Lives in an inner block so that it is destroyed before the renderer it was given,
            // which in turn goes before its target surface.
            SdlPresenter presenter(renderer);
            gfx::Surface frame(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
            ASSERT_TRUE(presenter.present(frame, table));
            ASSERT_EQ(SDL_LockSurface(target), 0);
            for (int y = 0; y < h; ++y) {
                // The pitch counts bytes and may exceed the width times 4, so the row is found in
                // bytes before the cast.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                                    ptrdiff_t(y) * target->pitch);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(row[x] & 0xFFFFFF, table[frame.at(x, y)]) << w << "x" << h << " at " << x << "," << y;
            }
            SDL_UnlockSurface(target);
            EXPECT_FALSE(presenter.present(gfx::Surface(), table));
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
}

} // namespace
} // namespace lumio
