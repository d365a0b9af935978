/*
 * Tests a module that grows a random cloud by midpoint displacement and paints it, stretched or
 * tiled, into an 8-bit frame. A rig sets the controls, seeds the random sequence, and then draws
 * under a clock that moves only when a test moves it, so each picture can be tied to an exact
 * millisecond. Some tests call the displacement and filter functions directly on small buffers,
 * while others run whole draws and compare the frame with one rebuilt from the module's state.
 * Rigs share one random sequence per process, so expected draws are taken and rigs are run one
 * after another, never interleaved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/random.h"
#include "module_rig.h"
#include "modules/raster/plasma.h"

namespace lumio {
namespace {

using namespace plasma_slot;

struct Plasma : ModuleRig {
    explicit Plasma(int w = 64, int h = 48) : ModuleRig(kKindPlasma, w, h) {}
    PlasmaState& s() { return state<PlasmaState>(); }
    // Draws (the clock frozen) until the cloud has no rectangle left.
    void growToCompletion() {
        // The bound stops a cloud that never finishes from hanging the run; the check after the
        // loop then reports it. A failed ASSERT returns only from this helper, so the calling test
        // carries on.
        for (int k = 0; k < 100000 && s().stackTop > 0; ++k) ASSERT_EQ(draw(), 0);
        ASSERT_EQ(s().stackTop, 0);
    }
    // Draws with the clock moving `stepMs` until the frame shows something.
    int drawUntilShown(uint32_t stepMs) {
        // Returns the number of the draw that first lit a pixel. With 100 ms steps, draw k happens
        // at (k - 1) * 100 ms, and since a picture needs more than 500 ms, the seventh draw is the
        // earliest that can show one.
        for (int k = 1; k < 100000; ++k) {
            // EXPECT is used because ASSERT needs a void function.
            EXPECT_EQ(draw(), 0);
            // Tested before the clock moves, so on return the clock still stands at the time of
            // the frame shown.
            if (lit() > 0) return k;
            clock.advance(stepMs);
        }
        return -1;
    }
};

using PlasmaTest = ModuleTest;

// The cloud's tile as StretchDIBits shows it: the top-left srcW x srcH of the
// buffer over the whole tile.
gfx::Surface expectedTile(PlasmaState& s, int w, int h, int srcW, int srcH, const uint8_t* bits) {
    gfx::Surface want(w, h);
    gfx::Painter p(want);
    // The bitmap is stored bottom line first, so the source y counts up from the bottom. For a
    // tile 480 high and srcH = 70, it starts at row 410 and takes rows 410 to 479, the top 70
    // lines on screen.
    p.StretchDIBits(0, 0, s.tileWidth, s.tileHeight, 0, s.tileHeight - srcH, srcW, srcH, bits, s.bitmapInfo);
    return want;
}

TEST_F(PlasmaTest, CornersAreSeededInOrderAfterTheStartDraws) {
    struct Case {
        int w, h, xTiling, roughness;
    };
    // The sizes reach the edge cases: 16 / 16 gives a one-column tile with stride 4, and 63 / 2
    // gives 31 columns padded to stride 32. Roughness 100 stands for a random value from 20 to 79.
    for (const Case& c : {Case{64, 48, 1, 10}, Case{64, 48, 1, 100}, Case{16, 40, 16, 10}, Case{63, 47, 2, 100}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " / " + std::to_string(c.xTiling));
        // The sequence start draws from: "Effect" (Random), then the roughness
        // (for 100), then one draw per corner.
        seedRandom(77);
        // These draws must come in the same order as in start, because one draw more or less
        // shifts every later value.
        const int32_t effect = rand() % 21;
        const int32_t rough = c.roughness == 100 ? 20 + rand() % 60 : c.roughness;
        std::array<int, 4> corner{};
        for (int& v : corner) v = rand() % 236;

        Plasma p(c.w, c.h);
        p.set(kXTiling, c.xTiling).set(kRoughness, c.roughness).begin(77);
        PlasmaState& s = p.s();
        EXPECT_EQ(s.effect, effect);
        EXPECT_EQ(s.roughness, static_cast<float>(rough * 0.05));
        EXPECT_EQ(s.tileWidth, c.w / c.xTiling);
        EXPECT_EQ(s.tileHeight, c.h);
        EXPECT_EQ(s.rowStride, (s.tileWidth + 3) / 4 * 4);
        EXPECT_EQ(s.lastColumn, s.tileWidth - 1);
        EXPECT_EQ(s.lastRow, c.h - 1);
        // The stack counts from 1: entry 1 is the whole tile, and stackTop 0 means that nothing is
        // left to split.
        EXPECT_EQ(s.stackTop, 1);
        EXPECT_EQ(s.rectStack[1].x1, s.lastColumn);
        EXPECT_EQ(s.rectStack[1].y1, s.lastRow);
        EXPECT_EQ(s.nextUpdate, p.clock.ticks() + 500);
        // Buffer row 0 is the bottom line: bottom-left, top-left, bottom-right,
        // top-right. A one-column tile gets its right corners over its left ones.
        const bool oneColumn = s.lastColumn == 0;
        // With one column, both bottom corners land on pixel (0, 0), and the later draw,
        // corner[2], is the one that stays.
        EXPECT_EQ(s.pixel(0, 0), oneColumn ? corner[2] : corner[0]);
        EXPECT_EQ(s.pixel(0, s.lastRow), oneColumn ? corner[3] : corner[1]);
        EXPECT_EQ(s.pixel(s.lastColumn, 0), corner[2]);
        EXPECT_EQ(s.pixel(s.lastColumn, s.lastRow), corner[3]);
    }
}

TEST_F(PlasmaTest, DisplacementStaysInsideThePaletteAndSkipsSetPixels) {
    PlasmaState s;
    s.tileWidth = 3;
    s.tileHeight = 1;
    s.rowStride = 4;
    s.pixels.reset(new uint8_t[4]());
    s.pixel(0, 0) = 1;
    s.pixel(2, 0) = 1;
    // Large enough that practically any displacement leaves the palette range, so the result shows
    // only the limit that was applied.
    s.roughness = 1e6f;
    // Find one seed whose first draw displaces down and one that displaces up.
    uint32_t down = 0, up = 0;
    // Zero means "not found yet", which is why the seeds start at 1. Draws from 16000 to 17000 are
    // passed over because they lie too near the middle to give a clear direction.
    for (uint32_t seed = 1; seed < 100000 && (!down || !up); seed += 7919) {
        seedRandom(seed);
        const int32_t r = rand();
        if (r < 16000 && !down) down = seed;
        if (r > 17000 && !up) up = seed;
    }
    ASSERT_TRUE(down && up);
    // Seeding again makes the function's first draw the same number that the search looked at.
    seedRandom(down);
    DisplaceMidpoint(s, 0, 0, 1, 0, 2, 0);
    EXPECT_EQ(s.pixel(1, 0), 5) << "below 0 becomes 5";
    // The pixel must be cleared first, since a nonzero midpoint counts as already set and would be
    // skipped.
    s.pixel(1, 0) = 0;
    seedRandom(up);
    DisplaceMidpoint(s, 0, 0, 1, 0, 2, 0);
    EXPECT_EQ(s.pixel(1, 0), 231) << "above 235 becomes 231";

    // A pixel set by a neighbour is left alone, and no random number is used.
    const uint32_t state = randomState();
    DisplaceMidpoint(s, 0, 0, 1, 0, 2, 0);
    EXPECT_EQ(s.pixel(1, 0), 231);
    EXPECT_EQ(randomState(), state);

    // Without roughness the midpoint is the floor of the mean.
    s.roughness = 0.0f;
    s.pixel(0, 0) = 7;
    s.pixel(2, 0) = 10;
    s.pixel(1, 0) = 0;
    DisplaceMidpoint(s, 0, 0, 1, 0, 2, 0);
    // The mean of 7 and 10 is 8.5, stored as 8.
    EXPECT_EQ(s.pixel(1, 0), 8);
}

// Four columns, three rows, stride 4: filters with W = 3 and H = 2.
using Buffer = std::array<uint8_t, 12>;

TEST_F(PlasmaTest, FiltersExchangeAndCopyTheirMirrorPartners) {
    const Buffer counting = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24};
    const Buffer bright = {200, 2, 3, 130, 11, 140, 13, 14, 21, 22, 23, 250};
    using Filter = std::function<void(std::span<uint8_t>, std::span<const uint8_t>)>;
    struct Case {
        const char* name;
        Filter filter;
        Buffer in, want;
    };
    // W and H are the last column and row, so the partner of (x, y) is (W - x, H - y) when
    // rotated, (W - x, y) when mirrored and (x, H - y) when flipped. Rotated, the 2 at (1, 0)
    // trades with the 23 at (2, 2), and 11 with 14. Flipped, 11 stays because the middle row is
    // its own partner. In the bright cases 200 and 140 take their partner's value, while the 250
    // in the last row and column stays.
    const Case cases[] = {
        {"CheckerSwapRotated", [](auto b, auto) { CheckerSwapRotated(b, 4, 3, 2); }, counting,
         {1, 23, 3, 4, 14, 12, 13, 11, 21, 22, 2, 24}},
        {"CheckerSwapMirrored", [](auto b, auto) { CheckerSwapMirrored(b, 4, 3, 2); }, counting,
         {1, 3, 2, 4, 14, 12, 13, 11, 21, 22, 23, 24}},
        {"CheckerSwapFlipped", [](auto b, auto) { CheckerSwapFlipped(b, 4, 3, 2); }, counting,
         {1, 22, 3, 4, 11, 12, 13, 14, 21, 2, 23, 24}},
        {"CheckerSwapFlipped, one row pair too few", [](auto b, auto) { CheckerSwapFlipped(b, 4, 3, 1); }, counting,
         counting},
        {"BrightFromRotated", [](auto b, auto c) { BrightFromRotated(b, c, 4, 3, 2); }, bright,
         {250, 2, 3, 130, 11, 13, 13, 14, 21, 22, 23, 250}},
        {"BrightFromMirrored", [](auto b, auto c) { BrightFromMirrored(b, c, 4, 3, 2); }, bright,
         {130, 2, 3, 130, 11, 13, 13, 14, 21, 22, 23, 250}},
        {"BrightFromFlipped", [](auto b, auto c) { BrightFromFlipped(b, c, 4, 3, 2); }, bright,
         {21, 2, 3, 130, 11, 140, 13, 14, 21, 22, 23, 250}},
    };
    for (const Case& c : cases) {
        Buffer b = c.in;
        // The bright filters read partners from this unchanged copy while writing into b; the
        // swapping ones ignore it.
        const Buffer copy = c.in;
        c.filter(b, copy);
        EXPECT_EQ(b, c.want) << c.name;
    }
}

TEST_F(PlasmaTest, SmoothingWorksInPlaceColumnByColumn) {
    // Six columns, five rows, stride 8: W = 5, H = 4 smooths columns 1..2 of row 1.
    std::array<uint8_t, 40> b{};
    b[1 * 8 + 1] = 90;
    // This pixel lies outside the neighbourhood of both smoothed pixels, so it must neither change
    // nor add to them. It would drop to 10 if the smoothed range reached too far.
    b[3 * 8 + 4] = 90;
    BlurPixels(b, 8, 5, 4);
    std::array<uint8_t, 40> want{};
    // The mean over 3 x 3 pixels is 90 / 9 = 10. The next column then sees that 10 instead of 90,
    // and 10 / 9 is cut to 1.
    want[1 * 8 + 1] = 10;
    want[1 * 8 + 2] = 1; // from the already smoothed left neighbour, not from 90
    want[3 * 8 + 4] = 90;
    EXPECT_EQ(b, want);
}

TEST_F(PlasmaTest, EffectNumbersPickTheirFilters) {
    // 12 x 10 with stride 12: values across the whole palette.
    std::vector<uint8_t> start(120);
    for (size_t k = 0; k < start.size(); ++k) start[k] = uint8_t((k * 97 + k / 12 * 31) % 236);
    const int W = 11, H = 9, S = 12;
    auto rotated = [&](std::span<uint8_t> b) { CheckerSwapRotated(b, S, W, H); };
    // The copy is taken at the moment of the call, so after a blur the bright filters read the
    // blurred pixels.
    auto fromCopy = [&](std::span<uint8_t> b, auto filter) {
        const std::vector<uint8_t> copy(b.begin(), b.end());
        filter(b, std::span<const uint8_t>(copy), S, W, H);
    };
    auto base = [&](std::span<uint8_t> b, int e) {
        switch (e) {
        case 1: rotated(b); break;
        case 2: CheckerSwapMirrored(b, S, W, H); break;
        case 3: CheckerSwapFlipped(b, S, W, H); break;
        case 4: fromCopy(b, BrightFromRotated); break;
        case 5: fromCopy(b, BrightFromMirrored); break;
        case 6: fromCopy(b, BrightFromFlipped); break;
        // The order matters in 7 to 9: bright pixels are replaced first, then the result is
        // rotated.
        case 7: fromCopy(b, BrightFromRotated), rotated(b); break;
        case 8: fromCopy(b, BrightFromMirrored), rotated(b); break;
        case 9: fromCopy(b, BrightFromFlipped), rotated(b); break;
        case 10: BlurPixels(b, S, W, H); break;
        }
    };
    for (int e = 1; e <= 20; ++e) {
        std::vector<uint8_t> got = start, want = start;
        ApplyPixelEffect(got, S, W, H, e);
        // Effects 11 to 20 are 1 to 10 with a blur in front: 14 blurs and then runs effect 4, and
        // 20 blurs twice.
        if (e > 10) BlurPixels(want, S, W, H);
        base(want, e > 10 ? e - 10 : e);
        EXPECT_EQ(got, want) << "effect " << e;
        // Without this check, an effect and its filter that both did nothing would still agree.
        EXPECT_NE(got, start) << "effect " << e;
    }
    // 0 draws one of 0..19 (0 again meaning none).
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        seedRandom(seed);
        const int e = rand() % 20;
        std::vector<uint8_t> got = start, want = start;
        ApplyPixelEffect(want, S, W, H, e);
        // Seeding again lets the call with 0 draw the same number as e.
        seedRandom(seed);
        ApplyPixelEffect(got, S, W, H, 0);
        EXPECT_EQ(got, want) << "seed " << seed << " drew " << e;
    }
}

TEST_F(PlasmaTest, FirstPictureWaitsForTheDiagonalThenShowsTheFilledPartStretched) {
    Plasma p(640, 480);
    p.set(kUpdateInterval, 2).begin(5);
    PlasmaState& s = p.s();
    const uint32_t t0 = p.clock.ticks();
    ASSERT_EQ(p.draw(), 0);
    p.clock.set(t0 + 500);
    ASSERT_EQ(p.draw(), 0);
    // The comparison is strict: at exactly 500 ms the picture is not yet due, and 501 is the first
    // millisecond that shows it.
    EXPECT_EQ(p.lit(), 0) << "not before 500 ms";
    // From now on the time has come: only the diagonal holds the picture back.
    p.clock.set(t0 + 501);
    // An eighth of the tile height plus two, here 62, so at least 63 filled diagonal pixels are
    // needed.
    const int32_t threshold = 480 / 8 + 2;
    for (int k = 0; k < 200; ++k) {
        // Counted on both sides of the draw, so the test can prove that this very draw crossed the
        // threshold.
        const int32_t before = CountFilledDiagonal(s);
        ASSERT_EQ(p.draw(), 0);
        const int32_t filled = CountFilledDiagonal(s);
        if (p.lit() == 0) {
            ASSERT_LE(filled, threshold);
            continue;
        }
        ASSERT_GT(filled, threshold);
        ASSERT_LE(before, threshold) << "shown as soon as the diagonal passed the threshold";
        const int32_t src = std::min(filled, 480);
        EXPECT_EQ(p.frame.at(0, 0), 10 + s.pixel(0, s.lastRow)) << "top-left on screen";
        // The frame holds the buffer value plus 10. With 70 pixels filled, the bottom right of the
        // screen shows column 69 of buffer row 410, the far corner of the filled square.
        EXPECT_EQ(p.frame.at(639, 479), 10 + s.pixel(src - 1, s.lastRow - src + 1));
        EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(expectedTile(s, 640, 480, src, src, s.pixels.get())));
        // The interval runs from the draw that showed the picture, not from the time it was due.
        EXPECT_EQ(s.nextUpdate, t0 + 501 + 2000);
        // The next picture waits for the update interval.
        const std::vector<uint8_t> shown = p.pixels();
        p.clock.set(t0 + 2501);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(p.pixels(), shown);
        p.clock.set(t0 + 2502);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_NE(p.pixels(), shown);
        return;
    }
    FAIL() << "no picture";
}

TEST_F(PlasmaTest, FinishedCloudIsShownWithItsEffectThenHeld) {
    Plasma p(48, 32);
    // The source must be switched to the set value for 14 to be used; otherwise the effect is
    // drawn at random at start.
    p.set(kUpdateInterval, 1).set(kDuration, 2).source(kEffect, kSourceSet).set(kEffect, 14).begin(9);
    const uint32_t t0 = p.clock.ticks();
    p.growToCompletion();
    EXPECT_EQ(p.lit(), 0) << "the time for a picture has not come";
    PlasmaState& s = p.s();
    // Copied before the next draw, because that draw shows the cloud and then seeds the next one
    // in its place.
    std::vector<uint8_t> finished(s.buffer().begin(), s.buffer().end());
    ApplyPixelEffect(finished, s.rowStride, s.lastColumn, s.lastRow, 14);
    const gfx::Surface want = expectedTile(s, 48, 32, 48, 32, finished.data());

    p.clock.set(t0 + 501);
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(want));
    EXPECT_EQ(s.holding, 1);
    EXPECT_EQ(s.holdUntil, t0 + 501 + 2000);
    EXPECT_EQ(s.stackTop, 1) << "the next cloud is prepared at once";

    const std::vector<uint8_t> held = p.pixels();
    // 2501 is holdUntil itself and still belongs to the hold; growth resumes in the draw at 2502.
    for (uint32_t t : {t0 + 1000, t0 + 2501}) {
        p.clock.set(t);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(s.stackTop, 1) << "nothing grows during the hold";
        EXPECT_EQ(p.pixels(), held);
    }
    p.clock.set(t0 + 2502);
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(s.holding, 0);
    EXPECT_GT(s.stackTop, 1);

    // "DurationMod" may carry a Duration past the control's 1000 s.
    p.set(kDuration, 1500);
    // Start is called directly to read the new control value: 1500 s becomes 1500000 ms, with no
    // limit at 1000 s.
    p.module->ops.start(*p.module);
    EXPECT_EQ(s.durationMs, 1500000);
}

TEST_F(PlasmaTest, TileTypeOneMirrorsTheOnlyTileInPlace) {
    // One after the other: the two share the process's random sequence.
    Plasma plain, mirrored;
    plain.begin(13);
    ASSERT_GT(plain.drawUntilShown(100), 0);
    mirrored.set(kTileType, 1).begin(13);
    ASSERT_GT(mirrored.drawUntilShown(100), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(mirrored.frame.at(x, y), plain.frame.at(63 - x, y)) << x << "," << y;
}

TEST_F(PlasmaTest, CopiesFillTheAdmittedTilesMirroredByTheTileType) {
    // 2 x 2 tiles of 32 x 24. Plain (type 2) shows the tile unmirrored at (0, 0).
    Plasma plain, mirrored, chequered;
    // Each rig runs to its first picture before the next one seeds the sequence again, so all
    // three hold the same cloud.
    for (auto [rig, type] : {std::pair{&plain, 2}, {&mirrored, 0}, {&chequered, 1}}) {
        rig->set(kXTiling, 2).set(kYTiling, 2).set(kTileType, type).begin(19);
        ASSERT_GT(rig->drawUntilShown(100), 0);
    }
    // Here n is the tile's column and i its row; x and y count inside the tile.
    auto tile = [](const Plasma& p, int n, int i, int x, int y) { return p.frame.at(n * 32 + x, i * 24 + y); };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t v = tile(plain, 0, 0, x, y);
            ASSERT_EQ(tile(mirrored, 0, 0, x, y), v);
            // Neighbouring tiles meet edge to edge: column 31 of the left tile equals column 0 of
            // the right one.
            ASSERT_EQ(tile(mirrored, 1, 0, 31 - x, y), v);
            ASSERT_EQ(tile(mirrored, 0, 1, x, 23 - y), v);
            ASSERT_EQ(tile(mirrored, 1, 1, 31 - x, 23 - y), v);
            ASSERT_EQ(tile(plain, 1, 1, 31 - x, 23 - y), v);
            // A zero marks a tile that the type leaves unpainted.
            ASSERT_EQ(tile(plain, 1, 0, x, y), 0);
            // Type 1 draws its own tile mirrored into (1, 0) and copies it on.
            ASSERT_EQ(tile(chequered, 1, 0, 31 - x, y), v);
            ASSERT_EQ(tile(chequered, 0, 1, 31 - x, 23 - y), v);
            ASSERT_EQ(tile(chequered, 0, 0, x, y), 0);
            ASSERT_EQ(tile(chequered, 1, 1, x, y), 0);
        }
}

TEST_F(PlasmaTest, OnePixelWideTileStillFills) {
    // 16 tiles across a 16-pixel frame: one column per tile.
    Plasma p(16, 40);
    p.set(kXTiling, 16).set(kRoughness, 1).set(kUpdateInterval, 1).source(kEffect, kSourceSet).set(kEffect, 10);
    p.begin(23);
    ASSERT_EQ(p.s().tileWidth, 1);
    p.growToCompletion();
    for (int row = 0; row < 40; ++row) EXPECT_NE(p.s().pixel(0, row), 0) << "row " << row;
    p.clock.advance(600);
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.s().holding, 1);
    EXPECT_EQ(p.lit(), 16 * 40);
    // A one-column tile is its own mirror image, so all 16 columns must match whatever the
    // mirroring.
    for (int y = 0; y < 40; ++y)
        for (int x = 1; x < 16; ++x) ASSERT_EQ(p.frame.at(x, y), p.frame.at(0, y));
}

TEST_F(PlasmaTest, RefusedDrawOrTooSmallAFrameTouchesNothing) {
    Plasma p;
    p.set(kDrawStart, 50).begin(29);
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(p.draw(), kDrawWindowClosed);
    EXPECT_EQ(p.s().stackTop, 1);
    // The preview is set through a free function and not through the rig, so it is put back before
    // the second rig draws.
    setRangePreview(0);

    // 16 tiles across 10 pixels leave no tile to grow: the module stays idle.
    Plasma tiny(10, 10);
    // 10 / 16 is 0 columns, so start allocates no buffer, and draw must return 0 without touching
    // one.
    tiny.set(kXTiling, 16).begin(31);
    EXPECT_FALSE(tiny.s().pixels);
    // Well past the first 500 ms, so a dark frame cannot be put down to the picture not being due.
    tiny.clock.advance(1000);
    EXPECT_EQ(tiny.draw(), 0);
    EXPECT_EQ(tiny.lit(), 0);
}

TEST_F(PlasmaTest, GoldenFrames) {
    {
        Plasma p(96, 72);
        p.set(kUpdateInterval, 1).set(kRoughness, 30).begin(1234);
        p.run(8, 100);
        // These checks make sure the stored frame shows a cloud still growing and not a finished
        // or empty one.
        ASSERT_GT(p.s().stackTop, 0) << "still growing";
        ASSERT_GT(p.lit(), 0);
        expectGoldenFrame(p.frame, "plasma_growing");
    }
    {
        // The block ends the first rig's life before this one starts.
        Plasma p(64, 48);
        p.set(kXTiling, 2).set(kYTiling, 2).set(kTileType, 4).set(kRoughness, 100);
        p.source(kEffect, kSourceSet).set(kEffect, 13).begin(4321);
        p.run(30, 100);
        // Holding proves that the cloud was finished and shown with its effect before the frame is
        // compared.
        ASSERT_EQ(p.s().holding, 1);
        expectGoldenFrame(p.frame, "plasma_finished_tiles");
    }
}

} // namespace
} // namespace lumio
