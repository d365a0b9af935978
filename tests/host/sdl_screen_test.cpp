// The SDL screen on a real X server: tests/xvfb/test_screen_paths.sh runs
// these under a private Xvfb, naming it in LUMIO_SCREEN_TEST_DISPLAY (without
// it they are skipped, so no window opens on a desktop). What reaches the window, read
// back from the X server, is every frame value's colour, on the window
// surface and on the OpenGL path alike (Mesa's software OpenGL stands in for
// a graphics processor here), after a new frame and after new colours alone.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "apps/lumio/host/sdl_screen.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lumio {
namespace {

// The private display the tests may open windows on, made the default one.
bool testDisplay() {
    const char* d = std::getenv("LUMIO_SCREEN_TEST_DISPLAY");
    if (!d || !*d) return false;
    setenv("DISPLAY", d, 1);
    return true;
}

class SdlScreenTest : public ::testing::TestWithParam<ScreenPath> {
protected:
    void SetUp() override {
        if (!testDisplay()) GTEST_SKIP() << "no private X display (LUMIO_SCREEN_TEST_DISPLAY)";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // On a loaded machine the X server now and then refuses a connection
        // right after the last test closed its own: SDL then finds no X11.
        int started = -1;
        for (int attempt = 0; attempt < 5 && started != 0; ++attempt) {
            if (attempt) SDL_Delay(200);
            started = SDL_Init(SDL_INIT_VIDEO);
        }
        ASSERT_EQ(started, 0) << SDL_GetError();
        video_ = true;
    }
    void TearDown() override {
        screen_.reset();
        if (video_) SDL_Quit();
    }

    // Shows what was presented and reads the window back as 0x00RRGGBB.
    std::vector<uint32_t> shown(int w, int h) {
        // Presents post an event for the main thread; this test is both.
        SDL_PumpEvents();
        EXPECT_TRUE(screen_->show());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(screen_->window(), &info));
        XSync(info.info.x11.display, False);
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h),
                                  AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image) return pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // The frame through its colours, with `over` on top.
    void expectShows(const gfx::Surface& frame, const gfx::ColourTable& colours, const char* what,
                     std::span<const ScreenOverlay> over = {}) {
        const std::vector<uint32_t> got = shown(frame.width(), frame.height());
        ASSERT_EQ(got.size(), size_t(frame.width()) * size_t(frame.height())) << what;
        std::vector<uint32_t> expected(got.size());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) expected[size_t(y * frame.width() + x)] = colours[frame.at(x, y)];
        putOverlays(over, expected.data(), frame.width() * 4, frame.width(), frame.height());
        int wrong = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const uint32_t want = expected[size_t(y * frame.width() + x)] & 0xFFFFFF;
                if (got[size_t(y * frame.width() + x)] != want && ++wrong <= 3)
                    ADD_FAILURE() << what << ": at " << x << "," << y << " value " << int(frame.at(x, y)) << " shows "
                                  << std::hex << got[size_t(y * frame.width() + x)] << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0) << what;
    }

    // A window of that size on the path under test.
    void openScreen(int width, int height) {
        ScreenRequest request;
        request.title = "screen test";
        request.width = width;
        request.height = height;
        request.path = GetParam();
        std::string error;
        screen_ = SdlScreen::open(request, error);
        ASSERT_NE(screen_, nullptr) << error;
    }

    std::unique_ptr<SdlScreen> screen_;
    bool video_ = false;
};

TEST_P(SdlScreenTest, ShowsEveryValueThroughItsColours) {
    ASSERT_NO_FATAL_FAILURE(openScreen(256, 48));
    EXPECT_EQ(screen_->path(), GetParam());
    EXPECT_GT(screen_->refreshIntervalMs(), 0);
    int w = 0, h = 0;
    screen_->outputSize(w, h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 48);
    ASSERT_TRUE(screen_->prepare(w, h));

    // Every value on the top rows, random ones below.
    std::mt19937 rng(7);
    gfx::Surface frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(y < 8 ? x : rng()));
    gfx::ColourTable colours{};
    for (uint32_t& c : colours) c = rng() & 0xFFFFFF;
    Presenter& presenter = screen_->presenter();
    ASSERT_TRUE(presenter.present(frame, colours, {true, true}));
    expectShows(frame, colours, "the first present");

    // A palette step: the colours alone are new.
    for (uint32_t& c : colours) c = rng() & 0xFFFFFF;
    ASSERT_TRUE(presenter.present(frame, colours, {false, true}));
    expectShows(frame, colours, "new colours");

    // A new frame in the same colours.
    for (int y = 8; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
    ASSERT_TRUE(presenter.present(frame, colours, {true, false}));
    expectShows(frame, colours, "a new frame");

    // Nothing new: nothing to show; a frame of another size is refused.
    EXPECT_FALSE(screen_->show());
    EXPECT_FALSE(presenter.present(gfx::Surface(w + 1, h), colours, {true, true}));
}

// The on-screen boxes go over the picture shown on either path, stay over
// it through palette steps and new frames, and leave nothing behind when
// they go; the frame itself is never written.
TEST_P(SdlScreenTest, PutsOverlaysOverThePictureAndTakesThemAway) {
    ASSERT_NO_FATAL_FAILURE(openScreen(160, 120));
    int w = 0, h = 0;
    screen_->outputSize(w, h);
    ASSERT_TRUE(screen_->prepare(w, h));

    std::mt19937 rng(11);
    gfx::Surface frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.set(x, y, uint8_t(rng()));
    const gfx::Surface before = frame;
    gfx::ColourTable colours{};
    for (uint32_t& c : colours) c = rng() & 0xFFFFFF;
    Presenter& presenter = screen_->presenter();
    ASSERT_TRUE(presenter.present(frame, colours, {true, true}));
    expectShows(frame, colours, "before any box");

    // A box with a pattern of its own, one partly beyond the right edge.
    std::vector<uint32_t> boxA(40 * 20), boxB(30 * 16);
    for (size_t i = 0; i < boxA.size(); ++i) boxA[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    for (size_t i = 0; i < boxB.size(); ++i) boxB[i] = uint32_t(0x203040 + i * 97) & 0xFFFFFF;
    const std::vector<ScreenOverlay> boxes = {{{10, 7}, 40, 20, boxA.data()}, {{w - 12, h - 16}, 30, 16, boxB.data()}};
    screen_->setOverlays(boxes);
    if (screen_->redrawWanted()) screen_->redraw(frame);
    expectShows(frame, colours, "the boxes put up", boxes);

    for (uint32_t& c : colours) c = rng() & 0xFFFFFF;
    ASSERT_TRUE(presenter.present(frame, colours, {false, true}));
    expectShows(frame, colours, "a palette step under the boxes", boxes);

    screen_->setOverlays({});
    if (screen_->redrawWanted()) screen_->redraw(frame);
    expectShows(frame, colours, "the boxes taken away");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(frame.at(x, y), before.at(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlScreenTest, ::testing::Values(ScreenPath::Surface, ScreenPath::Gl),
                         [](const auto& info) { return info.param == ScreenPath::Gl ? "OpenGL" : "WindowSurface"; });

// Where the X server renders nothing directly (Xvfb), the automatic choice
// is the window surface: no OpenGL, no software rasteriser's threads.
TEST(SdlScreenChoice, TakesTheWindowSurfaceWithoutDirectRendering) {
    if (!testDisplay()) GTEST_SKIP() << "no private X display (LUMIO_SCREEN_TEST_DISPLAY)";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    int opcode = 0, event = 0, error = 0;
    const bool direct = XQueryExtension(x, "DRI3", &opcode, &event, &error) ||
                        XQueryExtension(x, "DRI2", &opcode, &event, &error);
    XCloseDisplay(x);
    if (direct) GTEST_SKIP() << "this X server renders directly";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        ScreenRequest request;
        request.title = "screen test";
        std::string why;
        const auto screen = SdlScreen::open(request, why);
        ASSERT_NE(screen, nullptr) << why;
        EXPECT_EQ(screen->path(), ScreenPath::Surface);
    }
    SDL_Quit();
}

} // namespace
} // namespace lumio
