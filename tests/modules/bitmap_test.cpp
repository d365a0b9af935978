// The Bitmap module: pictures from files and from the frame, painted by
// "Display Type", replaced every "Duration"; its loader thread, which paints
// only inside the module's draw and never holds up a free.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "framework/module.h"
#include "modules/raster/bitmap.h"
#include "modules/raster/plasma.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/image_test_util.h"
#include "tests/modules/module_rig.h"

namespace lumio {
namespace {

using namespace bitmap_slot;
using image_test::ScratchFolder;

// An 8-bit BMP whose pixel (x, y) (top row first) is value(x, y), with a
// colour table of distinct colours.
std::vector<uint8_t> indexBmp(int w, int h, const std::function<int(int, int)>& value) {
    // Row by row from the top, the order value's y counts in; packIndices is handed the same w, h
    // and depth as the header, so the two agree.
    std::vector<int> indices;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indices.push_back(value(x, y));
    std::vector<uint8_t> headers = bmp_fixture::infoHeader(w, h, 8, 0, 0);
    // A colour table entry is stored blue, green, red, reserved, so entry i has red 255 - i, green
    // i / 2 and blue i.
    for (int i = 0; i < 256; ++i) headers.insert(headers.end(), {uint8_t(i), uint8_t(i / 2), uint8_t(255 - i), 0});
    return bmp_fixture::bmpFile(headers, bmp_fixture::packIndices(indices, w, h, 8));
}

// A 24-bit BMP of one grey level per column pair.
std::vector<uint8_t> greyBmp(int w, int h, const std::function<int(int, int)>& grey) {
    std::vector<uint8_t> headers = bmp_fixture::infoHeader(w, h, 24, 0, 0);
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and get a row of 16,
    // while 8 pixels take exactly 24. The zero fill below supplies the padding.
    const int row = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits(std::size_t(row * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = grey(x, y);
            // A BMP with positive height stores its bottom row first, so the picture's row y goes
            // to row h - 1 - y of the data.
            uint8_t* p = &bits[std::size_t((h - 1 - y) * row + 3 * x)];
            p[0] = uint8_t(g);       // blue
            p[1] = uint8_t(g);       // green
            p[2] = uint8_t(g);       // red
        }
    return bmp_fixture::bmpFile(headers, bits);
}

// The frame value a picture value shows: logical entry v, wrapping past 235.
uint8_t shown(int v) { return uint8_t(gfx::kFirstLogicalValue + v % gfx::kLogicalEntries); }

// Rig with its own picture folder. Members are built before the constructor body runs, so the path
// can already name the folder; tests write their files before begin. Smoothing is off here so that
// pixels can be compared exactly, and tests that want it set it again.
struct BitmapRig : ModuleRig {
    ScratchFolder folder{"bitmap"};
    BitmapRig(int w = 16, int h = 12) : ModuleRig(kKindBitmap, w, h) {
        set(kSmoothing, 0);
        setImagePath(folder.file("*.bmp"));
    }
    void setImagePath(const std::string& path) { copyBounded(module->imagePath, path); }
    BitmapState& bitmap() { return state<BitmapState>(); }
    // One draw and a millisecond, as the frames of a run follow each other.
    int32_t step() {
        // The draw sees the tick as it stands; the clock moves only afterwards, ready for the next
        // call.
        const int32_t answer = draw();
        clock.advance(1);
        return answer;
    }
};

class BitmapTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Reset for each test, so that the file picked first does not depend on the tests that ran
        // earlier in the process.
        setLastPickedFileIndex(0);
    }
};

TEST_F(BitmapTest, CentredShowsThePicturesIndicesOneToOneInTheMiddle) {
    BitmapRig r;
    // Column 4 stands out by 200, and its lowest pixel is 2 * 20 + 4 + 200 = 244, which also
    // exercises the wrap in shown.
    r.folder.write("a.bmp", indexBmp(5, 3, [](int x, int y) { return 20 * y + x + 200 * (x == 4); }));
    r.set(kDisplayType, 0).begin();
    ASSERT_EQ(r.draw(), 0);
    // (16 / 2 - 5 / 2, 12 / 2 - 3 / 2) = (6, 5).
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Both halves are rounded down before subtracting: 8 - 2 = 6, whereas (16 - 5) / 2
            // would give 5. The picture covers columns 6 to 10 and rows 5 to 7, and the rest of
            // the frame stays untouched at 0.
            const bool inside = x >= 6 && x < 11 && y >= 5 && y < 8;
            const int px = x - 6, py = y - 5;
            EXPECT_EQ(r.frame.at(x, y), inside ? shown(20 * py + px + 200 * (px == 4)) : 0) << x << "," << y;
        }
}

TEST_F(BitmapTest, StretchedFillsTheFrame) {
    BitmapRig r;
    r.folder.write("a.bmp", indexBmp(2, 2, [](int x, int y) { return 1 + x + 2 * y; }));
    r.begin(); // "Display Type" 1 is the default
    ASSERT_EQ(r.draw(), 0);
    // Each source pixel becomes a block 8 wide and 6 high. Frame pixel (9, 7) falls in source
    // pixel (1, 1), whose value is 1 + 1 + 2 = 4, so swapped or flipped axes would show.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(r.frame.at(x, y), shown(1 + x / 8 + 2 * (y / 6))) << x << "," << y;
}

TEST_F(BitmapTest, TrueColourAndForcedGradientShowBrightness) {
    for (const bool force : {false, true}) {
        BitmapRig r(8, 4);
        if (force) r.folder.write("a.bmp", indexBmp(8, 4, [](int x, int) { return x; }));
        else r.folder.write("a.bmp", greyBmp(8, 4, [](int x, int) { return x * 30; }));
        r.set(kForceGradient, force ? 1 : 0).begin();
        ASSERT_EQ(r.draw(), 0);
        // The rows are alike, so one is enough. With the gradient forced, columns 0 to 3 give grey
        // 85 and columns 4 to 7 give 86, far from the raw indices 0 to 7 that would appear without
        // it.
        for (int x = 0; x < 8; ++x) {
            // The index BMP's entry x is (255 - x, x / 2, x): its grey rounds (r + g + b) / 3.
            const int grey = force ? (255 - x + x / 2 + x + 1) / 3 : x * 30;
            EXPECT_EQ(r.frame.at(x, 2), shown(grey)) << x;
        }
    }
}

TEST_F(BitmapTest, SmoothingBlursThePictureInPlace) {
    BitmapRig r(6, 6);
    r.folder.write("a.bmp", indexBmp(6, 6, [](int x, int y) { return x == 2 && y == 2 ? 90 : 0; }));
    r.set(kSmoothing, 1).begin();
    ASSERT_EQ(r.draw(), 0);
    // The picture's rows bottom-up, smoothed once.
    std::vector<uint8_t> want(8 * 6, 0);
    // Row 2 from the top is row 6 - 1 - 2 = 3 from the bottom, and 6 pixels are padded to a row of
    // 8 bytes, so the bright pixel sits at index 26.
    want[std::size_t(3 * 8 + 2)] = 90;
    BlurPixels(want, 8, 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(r.frame.at(x, y), shown(want[std::size_t((5 - y) * 8 + x)])) << x << "," << y;
    // The expected picture comes from BlurPixels itself, so the loop above would also pass if
    // blurring did nothing. This check rules that out.
    EXPECT_NE(r.frame.at(2, 2), shown(90));
}

TEST_F(BitmapTest, APictureStaysForItsDurationThenTheNextFileFollows) {
    BitmapRig r(4, 4);
    r.folder.write("a.bmp", indexBmp(1, 1, [](int, int) { return 1; }));
    r.folder.write("b.bmp", indexBmp(1, 1, [](int, int) { return 2; }));
    r.set(kDuration, 1).begin();
    std::vector<int> seen;
    // The draws span about 2.4 s, enough for replacements near 1 s and 2 s but not for a third.
    // The two files hold different values, so a replacement is visible at pixel (0, 0).
    for (int k = 0; k < 25; ++k) {
        ASSERT_EQ(r.draw(), 0);
        seen.push_back(r.frame.at(0, 0));
        r.clock.advance(100);
    }
    // Each draw with a picture due waits 10 ms; a new picture a second later.
    int changes = 0;
    // Counting starts at the second draw, so the first picture is not a change: three pictures
    // make two changes.
    for (std::size_t k = 1; k < seen.size(); ++k) changes += seen[k] != seen[k - 1];
    EXPECT_EQ(changes, 2);
    EXPECT_NE(seen.front(), 0);
}

TEST_F(BitmapTest, DurationZeroShowsANewPictureEveryDraw) {
    BitmapRig r(4, 4);
    r.folder.write("a.bmp", indexBmp(1, 1, [](int, int) { return 1; }));
    r.folder.write("b.bmp", indexBmp(1, 1, [](int, int) { return 2; }));
    r.set(kDuration, 0).begin();
    // No frame value equals -1, so the first draw counts as a change too and six draws must give
    // six.
    int last = -1, changes = 0;
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(r.step(), 0);
        changes += r.frame.at(0, 0) != last;
        last = r.frame.at(0, 0);
    }
    EXPECT_EQ(changes, 6);
}

TEST_F(BitmapTest, NumberedAnimationFramesRunBackAndForthAcrossPictures) {
    BitmapRig r(2, 2);
    for (int i = 1; i <= 3; ++i) r.folder.write("x." + std::to_string(i), indexBmp(1, 1, [i](int, int) { return i; }));
    r.setImagePath(r.folder.file("x.1"));
    r.set(kDuration, 0).begin();
    std::vector<int> frames;
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(r.step(), 0);
        // Undoes the offset that shown adds, leaving the number of the file.
        frames.push_back(r.frame.at(0, 0) - gfx::kFirstLogicalValue);
    }
    // The end frames appear twice in a row: the run goes 1, 2, 3, then back from 3 to 1, then
    // forward from 1 again. The direction has to survive from one picture to the next, as Duration
    // 0 loads a new one at each draw.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 3, 2, 1, 1, 2}));
}

TEST_F(BitmapTest, DamagedFilesLeaveBlackOrThePreviousPicture) {
    BitmapRig r(4, 4);
    r.folder.write("a.bmp", indexBmp(1, 1, [](int, int) { return 7; }));
    r.set(kDuration, 0).begin();
    ASSERT_EQ(r.step(), 0);
    EXPECT_EQ(r.frame.at(0, 0), shown(7));
    // With the good file gone, only unusable entries match the pattern: a file lacking its last 3
    // bytes, an empty file and a directory. The cut file holds 9, so even a partly decoded picture
    // would differ from the 7 that must remain.
    std::filesystem::remove(r.folder.path / "a.bmp");
    std::vector<uint8_t> cutShort = indexBmp(4, 4, [](int, int) { return 9; });
    cutShort.resize(cutShort.size() - 3);
    r.folder.write("b.bmp", cutShort);
    r.folder.write("c.bmp", {});
    std::filesystem::create_directory(r.folder.path / "d.bmp");
    for (int k = 0; k < 6; ++k) ASSERT_EQ(r.step(), 0);
    EXPECT_EQ(r.frame.at(0, 0), shown(7));
    EXPECT_EQ(r.frame.at(3, 3), shown(7));
    // A fresh module over nothing readable draws nothing.
    BitmapRig none(4, 4);
    none.folder.write("b.bmp", cutShort);
    none.begin();
    for (int k = 0; k < 3; ++k) ASSERT_EQ(none.step(), 0);
    EXPECT_EQ(none.lit(), 0);
}

TEST_F(BitmapTest, AnEmptyPathShowsTheSystemsDefaultPictures) {
    ScratchFolder pictures("default-pictures");
    pictures.write("SYSTEM.BMP", indexBmp(1, 1, [](int, int) { return 4; }));
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // Copied because setenv may invalidate the text getenv returned. Afterwards the old pointer is
    // only tested for null, which tells an unset variable from an empty one when restoring.
    const std::string saved = old ? old : "";
    ::setenv("XDG_PICTURES_DIR", pictures.path.c_str(), 1);
    BitmapRig r(2, 2);
    r.setImagePath("");
    r.begin();
    ASSERT_EQ(r.draw(), 0);
    EXPECT_EQ(r.frame.at(1, 1), shown(4));
    if (old) ::setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
    else ::unsetenv("XDG_PICTURES_DIR");
}

TEST_F(BitmapTest, FromScreenShowsTheFramesBrightnessAfterItsWait) {
    BitmapRig r(8, 4);
    // White on the left, black on the right.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) r.frame.pixel(x, y) = 255;
    r.set(kFileOrScreen, 1).set(kDuration, 2).begin();
    EXPECT_EQ(r.bitmap().halfWidth, 4);
    EXPECT_EQ(r.bitmap().halfHeight, 2);
    EXPECT_EQ(screenCaptureWaitMs(2000), 2500u);
    ASSERT_EQ(r.draw(), 0);
    EXPECT_EQ(r.frame.at(0, 0), 255) << "nothing before the wait is over";
    r.clock.advance(2500);
    ASSERT_EQ(r.draw(), 0);
    // Values of 255 wrap to entry 255 - 236 = 19, so the left half no longer holds the 255 written
    // by hand. That shows the capture was painted rather than the old frame left standing.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(r.frame.at(x, y), shown(x < 4 ? 255 : 0)) << x << "," << y;
}

// ---- the loader thread

// The display thread's side for a module with a loader: the frame lock held
// while the test draws, let go inside the module's sleeps, as the run does.
struct ThreadedFrame final : FrameAccess, Clock {
    std::mutex lock;
    std::atomic<int> windows{0};
    bool threadsAllowed() const override { return true; }
    // Does not block: a loader that finds the frame taken gets false and can go on checking
    // whether it should stop.
    bool tryLockFrame() override { return lock.try_lock(); }
    void unlockFrame() override { lock.unlock(); }
    uint32_t ticks() override { return systemClock().ticks(); }
    // Must be called with the frame lock held, as it is under drawHolding. The lock is taken again
    // before returning, so the rest of the draw has the frame to itself and the guard in
    // drawHolding still owns what it releases.
    void sleep(uint32_t ms) override {
        ++windows;
        lock.unlock();
        systemClock().sleep(ms);
        lock.lock();
    }
};

struct ThreadedRig : BitmapRig {
    ThreadedFrame display;
    ThreadedRig() : BitmapRig(8, 8) {
        // Set before begin, so the loader starts with the real clock and this lock. Advancing the
        // rig's own clock does not move the module's time here.
        module->clock = &display;
        module->frameAccess = &display;
    }
    // Ends the module while display still exists, since members are destroyed only after this body
    // and the module points to it. A test may have called end already, so a second call has to be
    // harmless.
    ~ThreadedRig() { end(); }
    int32_t drawHolding() {
        std::lock_guard hold(display.lock);
        return draw();
    }
};

TEST_F(BitmapTest, TheLoaderPaintsOnlyInsideTheDrawsWindow) {
    ThreadedRig r;
    r.folder.write("a.bmp", indexBmp(1, 1, [](int, int) { return 5; }));
    r.begin();
    ASSERT_TRUE(r.bitmap().loader.joinable());
    // Ready long before any draw: still nothing painted between draws.
    systemClock().sleep(200);
    // The frame lock was free throughout the sleep, so being able to take it is not enough for the
    // loader: painting also needs a draw in progress.
    EXPECT_EQ(r.lit(), 0);
    // The time limit turns a loader that never paints into a failed expectation below instead of
    // an endless loop.
    const auto start = std::chrono::steady_clock::now();
    while (r.frame.at(0, 0) == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) r.drawHolding();
    EXPECT_EQ(r.frame.at(4, 4), shown(5));
    EXPECT_GE(r.display.windows.load(), 1);
}

TEST_F(BitmapTest, FreeingWhileALoaderWaitsReturnsAtOnce) {
    for (const int fromScreen : {0, 1}) {
        ThreadedRig r;
        r.folder.write("a.bmp", indexBmp(1, 1, [](int, int) { return 5; }));
        r.set(kFileOrScreen, fromScreen).begin();
        // Gives the loader time to start and reach its wait, for a draw in file mode or for the
        // capture in screen mode. No draw ever comes, so the frame must still be empty after the
        // free.
        systemClock().sleep(50);
        const auto start = std::chrono::steady_clock::now();
        r.end();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << fromScreen;
        EXPECT_EQ(r.lit(), 0);
    }
}

TEST_F(BitmapTest, GoldenFrames) {
    for (const auto& [display, name] : {std::pair{2, "bitmap_mirrored_tiles"}, std::pair{3, "bitmap_tiles"}}) {
        BitmapRig r(160, 120);
        // The first row and column are 30 brighter, which marks tile borders and mirroring. Values
        // peak at 229, below the wrap, and 37 by 23 does not divide 160 by 120, so tiles are cut
        // at the frame's edge.
        r.folder.write("a.bmp", indexBmp(37, 23, [](int x, int y) { return (x * 7 + y * 11) % 200 + (x == 0 || y == 0 ? 30 : 0); }));
        r.set(kDisplayType, display).set(kSmoothing, 2).begin();
        ASSERT_EQ(r.draw(), 0);
        expectGoldenFrame(r.frame, name);
    }
}

} // namespace
} // namespace lumio
