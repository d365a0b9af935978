// The settings window's preview pane: a saver run of this process drawing
// into an SDL texture (SDL's software renderer on a plain surface, so no
// screen is needed), replaced by each new start, and following "Preview"
// when the shared block asks for it, as a saver of its own process would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "apps/lumio/settings/preview_pane.h"
#include "platform/files.h"
#include "tests/config/config_fixture.h"

namespace lumio::app {
namespace {

constexpr int kWidth = 64, kHeight = 48;

class PreviewPaneTest : public config::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        saveDisplayOf(kKindPlasma, "Plasma"); // "Active" now
        pane = std::make_unique<PreviewPane>(renderer, block, session->interactivePreview());
        pane->resize(kWidth, kHeight);
    }
    void TearDown() override {
        pane.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
        ConfigTest::TearDown();
    }

    // The pixels of the pane's newest picture that are not black.
    int litPixels() {
        pane->upload();
        if (!pane->texture()) return 0;
        SDL_RenderCopy(renderer, pane->texture(), nullptr, nullptr);
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                               y * target->pitch);
            for (int x = 0; x < kWidth; ++x) lit += (row[x] & 0xFFFFFF) != 0;
        }
        return lit;
    }
    // Asks until `want` holds of the lit pixels, for up to 5 s.
    template <class Want>
    bool within5s(Want want) {
        for (int i = 0; i < 250; ++i) {
            if (want(litPixels())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<PreviewPane> pane;
};

TEST_F(PreviewPaneTest, AStartReplacesTheSaverBeforeAndAStaleHandleLeavesTheNewOneAlone) {
    auto first = pane->startSaver();
    ASSERT_TRUE(first);
    first->waitUntilIdle(5000);
    EXPECT_TRUE(within5s([](int lit) { return lit > kWidth * kHeight / 4; })) << "the plasma never reached the texture";
    auto second = pane->startSaver();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->ended());
    EXPECT_FALSE(second->ended());
    EXPECT_TRUE(first->close(0));
    EXPECT_TRUE(pane->saverRunning());
    EXPECT_TRUE(second->close(0));
    EXPECT_FALSE(pane->saverRunning());
    EXPECT_TRUE(second->ended());
}

TEST_F(PreviewPaneTest, FollowsPreviewWhenTheSharedBlockAsks) {
    auto saver = pane->startSaver();
    ASSERT_TRUE(saver);
    ASSERT_TRUE(within5s([](int lit) { return lit > kWidth * kHeight / 4; }));
    // The same plasma with the brightness of every channel at 0: black.
    Display dark;
    addModule(dark.modules, kKindPlasma);
    dark.modules.inUse[kKindPlasma] = 1;
    for (auto& channel : dark.palette().controls[0]) channel.value = 0;
    ASSERT_TRUE(writeFileAtomic(DisplayPath(kPreviewDisplay), DisplayFileText(dark)));
    block.setReloadPreviewRequest(1);
    EXPECT_TRUE(within5s([](int lit) { return lit == 0; })) << "the pane still shows the old display";
    EXPECT_EQ(block.reloadPreviewRequest(), 0) << "the run did not take the request";
    freeAllModules(dark.modules);
}

TEST_F(PreviewPaneTest, ASizeChangeOfTheOpenPreviewRestartsItsSaverAtTheNewSize) {
    session->interactivePreview().attach(pane.get(), &quickTimer);
    ASSERT_TRUE(session->interactivePreview().open());
    // Opening is the pane's "window" appearing: its saver starts 200 ms later.
    EXPECT_EQ(quickTimer.armed, 200u);
    pane->resize(kWidth / 2, kHeight / 2);
    EXPECT_EQ(quickTimer.armed, 200u);
    EXPECT_FALSE(pane->saverRunning());
    session->interactivePreview().attach(nullptr, nullptr);
}

} // namespace
} // namespace lumio::app
