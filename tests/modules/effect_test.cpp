#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/random.h"
#include "module_rig.h"
#include "modules/raster/effect.h"
#include "palette/engine.h"
#include "platform/fonts.h"

namespace lumio {
namespace {

using namespace effect_slot;

// The picture the lower kinds left: neighbouring pixels differ, and along a
// row every value is distinct.
uint8_t picture(int x, int y) { return uint8_t(gfx::kFirstLogicalValue + (7 * x + 31 * y) % gfx::kLogicalEntries); }

void paintPicture(gfx::Surface& frame) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) frame.pixel(x, y) = picture(x, y);
}

// Effect on a frame that already holds `picture`, bursting at every call
// unless a test sets "Duration".
struct Effect : ModuleRig {
    explicit Effect(int w = 64, int h = 48) : ModuleRig(kKindEffect, w, h) {
        paintPicture(frame);
        set(kDuration, 0);
    }
    EffectState& s() { return state<EffectState>(); }
    // Whether (x, y) shows the picture inverted (false: as painted).
    bool invertedAt(int x, int y) const {
        const uint8_t v = frame.at(x, y);
        EXPECT_TRUE(v == picture(x, y) || v == gfx::inverted(picture(x, y))) << x << "," << y;
        return v != picture(x, y);
    }
};

using EffectTest = ModuleTest;

TEST_F(EffectTest, DefaultControlsNeverChangeTheFrame) {
    for (int32_t duration : {0, 8}) {
        SCOPED_TRACE(duration);
        Effect e;
        e.set(kDuration, duration).begin(3);
        const std::vector<uint8_t> before = e.pixels();
        const uint32_t firstBurst = e.s().nextEffect;
        e.run(400, 50); // 20 s: bursts fell due, and did nothing
        EXPECT_NE(e.s().nextEffect, firstBurst);
        EXPECT_EQ(e.pixels(), before);
    }
}

TEST_F(EffectTest, BurstsFallDueOneDurationAfterTheLastOne) {
    // "Rectangle" 1 with steps past half the frame inverts it once per burst.
    struct Case {
        uint32_t startTick;
        int32_t duration;
        std::vector<std::pair<uint32_t, bool>> draws; // ms after the start, whether it bursts
    };
    const Case cases[] = {
        {1000, 0, {{0, true}, {0, true}, {10, true}}},
        {1000, 2, {{0, false}, {1999, false}, {2000, true}, {2001, false}, {3999, false}, {4000, true}}},
        {1000, 2, {{5000, true}, {6999, false}, {7000, true}}}, // late: the next one counts from the burst
        {0xFFFFFC00u, 3, {{2999, false}, {3000, true}, {5999, false}, {6000, true}}}, // across the tick wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startTick) + " / " + std::to_string(c.duration));
        Effect e;
        e.clock.set(c.startTick);
        e.set(kDuration, c.duration).set(kRectangle, 1).set(kXStrength, 500).set(kYStrength, 500).begin(5);
        bool inverted = false;
        for (const auto& [at, bursts] : c.draws) {
            e.clock.set(c.startTick + at);
            ASSERT_EQ(e.draw(), 0);
            inverted ^= bursts;
            EXPECT_EQ(e.invertedAt(3, 3), inverted) << "draw at +" << at;
        }
    }
}

TEST_F(EffectTest, RectangleWithAStepPastHalfTheFrameInvertsAllButTheLastColumnAndRow) {
    Effect e(20, 14);
    e.set(kRectangle, 1).set(kXStrength, 11).set(kYStrength, 10).begin(1);
    ASSERT_EQ(e.draw(), 0);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(e.invertedAt(x, y), x < 19 && y < 13) << x << "," << y;
}

// Pixels that must show the picture inverted or as painted after one burst.
struct Probe {
    int x, y;
    bool inverted;
};

TEST_F(EffectTest, RectanglesAndCheckersInvertTheirBandsOnce) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::pair<int, int32_t>> controls;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // (0,0,63,47), (10,10,43,27), (20,20,23,7): columns 0..62, 10..52, 20..42.
        {"Rectangle 1", 64, 48, {{kRectangle, 1}, {kXStrength, 10}, {kYStrength, 10}},
         {{0, 0, true}, {62, 46, true}, {63, 0, false}, {0, 47, false}, {9, 9, true}, {10, 10, false},
          {52, 36, false}, {53, 36, true}, {20, 20, true}, {42, 26, true}, {43, 26, false}, {42, 27, false}}},
        // Steps (10, 20): (0,0,63,47), (10,20,43,7); then (20, 10): (0,0,63,47), (20,10,23,27).
        {"Rectangle 2", 64, 48, {{kRectangle, 2}, {kXStrength, 10}, {kYStrength, 20}},
         {{0, 0, false}, {5, 5, false}, {10, 20, true}, {20, 10, true}, {20, 20, false}, {52, 26, true},
          {42, 36, true}, {63, 0, false}}},
        // Columns 10..19 and 30..39 (40..44 would reach the edge), rows 10..19 (30..34 would).
        {"Checker", 45, 35, {{kChecker, 1}, {kXStrength, 10}, {kYStrength, 10}},
         {{0, 0, false}, {10, 0, true}, {19, 34, true}, {20, 0, false}, {30, 0, true}, {39, 0, true},
          {40, 0, false}, {0, 10, true}, {10, 10, false}, {0, 20, false}, {0, 30, false}, {44, 34, false}}},
        {"Checker, wide columns", 45, 35, {{kChecker, 1}, {kXStrength, 20}, {kYStrength, 10}},
         {{19, 0, false}, {20, 0, true}, {39, 0, true}, {40, 0, false}, {25, 15, false}, {0, 15, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Effect e(c.w, c.h);
        for (auto [slot, value] : c.controls) e.set(slot, value);
        e.begin(1);
        ASSERT_EQ(e.draw(), 0);
        for (const Probe& p : c.probes) EXPECT_EQ(e.invertedAt(p.x, p.y), p.inverted) << p.x << "," << p.y;
    }
}

TEST_F(EffectTest, EllipseOutlinesInvertOnceInNestedBoxesAndThePainterIsLeftAsItWas) {
    struct Case {
        int32_t mode, xStrength, yStrength, penWidth;
        std::vector<gfx::Rect> boxes;
    };
    const Case cases[] = {
        {1, 10, 10, 6, {{0, 0, 63, 47}, {10, 10, 53, 37}, {20, 20, 43, 27}}},
        {2, 10, 20, 10, {{0, 0, 63, 47}, {10, 20, 53, 27}, {0, 0, 63, 47}, {20, 10, 43, 37}}},
        {1, 500, 500, 333, {{0, 0, 63, 47}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.xStrength);
        Effect e;
        e.set(kEllipse, c.mode).set(kXStrength, c.xStrength).set(kYStrength, c.yStrength).begin(1);
        gfx::Surface want = e.frame;
        gfx::Painter p(want);
        p.SetROP2(gfx::Rop2::Not);
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, c.penWidth, gfx::kWhite));
        p.SelectObject(gfx::kNullBrush);
        for (const gfx::Rect& b : c.boxes) p.Ellipse(b.left, b.top, b.right, b.bottom);

        ASSERT_EQ(e.draw(), 0);
        EXPECT_EQ(e.pixels(), ModuleRig::pixelsOf(want));
        EXPECT_EQ(e.painter.GetROP2(), gfx::Rop2::CopyPen);
        EXPECT_EQ(e.painter.pen(), gfx::kBlackPen);
        EXPECT_EQ(e.painter.brush(), gfx::kWhiteBrush);
    }
}

TEST_F(EffectTest, RedrawFoldsTheCornerWithTheStretchRulesOfTheDrawingLayer) {
    // 8 x 6: the quarter 3 x 2 grows into columns 4..7 and rows 0..2, then
    // the top two rows (7 wide) into rows 5..3, eight wide. The numbers are
    // the picture pixel x + 8y each pixel shows.
    const int want[6][8] = {
        {0, 1, 2, 3, 2, 1, 1, 0},         {8, 9, 10, 11, 2, 1, 1, 0}, {16, 17, 18, 19, 10, 9, 9, 8},
        {8, 9, 10, 11, 11, 2, 1, 1},      {0, 1, 2, 3, 3, 2, 1, 1},   {0, 1, 2, 3, 3, 2, 1, 1},
    };
    Effect e(8, 6);
    e.set(kRedraw, 1).begin(1);
    ASSERT_EQ(e.draw(), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(e.frame.at(x, y), picture(want[y][x] % 8, want[y][x] / 8)) << x << "," << y;
}

TEST_F(EffectTest, RedrawSettingsFoldToDepthsZeroToFiveAndZeroToSix) {
    // On 256 x 192 the innermost fold mirrors column 0 into column 255 >> (depth - 1)
    // (255 for depths 0 and 1) and leaves the column half way there alone.
    std::vector<std::vector<uint8_t>> frames(14);
    for (int32_t redraw = 1; redraw <= 13; ++redraw) {
        SCOPED_TRACE(redraw);
        const int32_t depth = redraw <= 6 ? redraw - 1 : redraw - 7;
        const int innermost = 255 >> std::max(depth - 1, 0);
        Effect e(256, 192);
        e.set(kRedraw, redraw).begin(1);
        ASSERT_EQ(e.draw(), 0);
        EXPECT_EQ(e.frame.at(innermost, 0), picture(0, 0));
        EXPECT_EQ(e.frame.at(innermost / 2, 0), picture(innermost / 2, 0));
        frames[size_t(redraw)] = e.pixels();
    }
    EXPECT_EQ(frames[1], frames[2]) << "depths 0 and 1 both fold once";
    for (int32_t redraw = 1; redraw <= 6; ++redraw) EXPECT_EQ(frames[size_t(redraw)], frames[size_t(redraw + 6)]) << redraw;
    EXPECT_NE(frames[12], frames[13]);
}

// A frame in logical indices as letters: '.' is black, 'a' logical index
// `first`, 'b' the next index (round the palette), ...; '?' anything else.
std::vector<std::string> indexLetters(const gfx::Surface& frame, int first) {
    std::vector<std::string> rows;
    for (int y = 0; y < frame.height(); ++y) {
        std::string row;
        for (int x = 0; x < frame.width(); ++x) {
            const int v = frame.at(x, y);
            const int step = (v - gfx::kFirstLogicalValue - first + 2 * gfx::kLogicalEntries) % gfx::kLogicalEntries;
            row += v == 0 ? '.' : v >= gfx::kFirstLogicalValue && step < 26 ? char('a' + step) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(EffectTest, IndexBlobsShadeInwardFromTheirIndex) {
    struct Case {
        int32_t shape, index;
        std::vector<std::string> rows;
    };
    const std::string blank(12, '.');
    const std::string bars = "aaabbbcccddd";
    const Case cases[] = {
        // Size 4 at (4, 4): n = 3, so four shapes, the last one empty for squares.
        {kBlobSquares, 5,
         {blank, ".aaaaa......", ".abbba......", ".abcba......", ".abbba......", ".aaaaa......", blank, blank, blank,
          blank, blank, blank}},
        {kBlobSquares, 234, // the indices wrap round the palette
         {blank, ".aaaaa......", ".abbba......", ".abcba......", ".abbba......", ".aaaaa......", blank, blank, blank,
          blank, blank, blank}},
        {kBlobVerticalBars, 5, {bars, bars, bars, bars, bars, bars, bars, blank, blank, blank, blank, blank}},
        {kBlobHorizontalBars, 5,
         {"aaaaaaa.....", "aaaaaaa.....", "aaaaaaa.....", "bbbbbbb.....", "bbbbbbb.....", "bbbbbbb.....",
          "ccccccc.....", "ccccccc.....", "ccccccc.....", "ddddddd.....", "ddddddd.....", "ddddddd....."}},
        {4, 5, std::vector<std::string>(12, blank)}, // no such shape
        {-1, 5, std::vector<std::string>(12, blank)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape * 1000 + c.index);
        gfx::Surface frame(12, 12);
        gfx::Painter p(frame);
        drawIndexBlob(p, 4, 4, c.index, 4, c.shape);
        EXPECT_EQ(indexLetters(frame, c.index), c.rows);
        EXPECT_EQ(p.pen(), gfx::kBlackPen);
        EXPECT_EQ(p.brush(), gfx::kWhiteBrush);
    }
}

TEST_F(EffectTest, DiscBlobsAreConcentricAndSymmetric) {
    // Size 10 at (10, 10): n = 6, discs in the boxes (4 + k, 4 + k, 16 - k, 16 - k).
    gfx::Surface frame(21, 21);
    gfx::Painter p(frame);
    drawIndexBlob(p, 10, 10, 20, 10, kBlobDiscs);
    int firstColumn = 21, lastColumn = -1;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const uint8_t v = frame.at(x, y);
            // Mirrored about the box's centre lines between pixels 9 and 10,
            // but for the innermost 2 x 2 box, which fills its top-left pixel only.
            const bool middle = (x == 9 || x == 10) && (y == 9 || y == 10);
            if (!middle) {
                EXPECT_EQ(v, frame.at(19 - x, y)) << x << "," << y;
                EXPECT_EQ(v, frame.at(x, 19 - y)) << x << "," << y;
            }
            if (v == 0) continue;
            EXPECT_GE(v, gfx::logicalValue(20));
            EXPECT_LE(v, gfx::logicalValue(25));
            firstColumn = std::min(firstColumn, x);
            lastColumn = std::max(lastColumn, x);
        }
    EXPECT_EQ(firstColumn, 4);
    EXPECT_EQ(lastColumn, 15);
    EXPECT_EQ(frame.at(4, 10), gfx::logicalValue(20)) << "the rim has the first index";
    EXPECT_EQ(frame.at(9, 9), gfx::logicalValue(25)) << "the middle the last";
    for (auto [x, y] : {std::pair{10, 9}, {9, 10}, {10, 10}}) EXPECT_EQ(frame.at(x, y), gfx::logicalValue(24));
}

TEST_F(EffectTest, BlocksTakeTheFirstPaletteEntryNearestToTheSampledColour) {
    // Entries 0..9 are all black, the others distinct; the picture is entry 7,
    // black too, so every blob starts from entry 0 and ends at 5 (size 10).
    // Without a palette a logical value stands for its own entry.
    struct Case {
        bool withPalette;
        int fillEntry, rimEntry;
    };
    for (const Case& c : {Case{true, 7, 0}, Case{true, 100, 100}, Case{false, 100, 100}}) {
        SCOPED_TRACE(std::to_string(c.withPalette) + " / " + std::to_string(c.fillEntry));
        PaletteEngine palette;
        for (int i = 0; i < gfx::kLogicalEntries; ++i)
            palette.shownColours[size_t(i)].store(i < 10 ? 0u : gfx::xrgb(uint8_t(i), uint8_t(255 - i), 40));
        Effect e(40, 30);
        e.frame.fill(gfx::logicalValue(c.fillEntry));
        if (c.withPalette) e.module->palette = &palette;
        // The places are drawn x first, then y, away from the last column and
        // row. A seed whose last blob lies inside the frame and samples the
        // picture, not an earlier blob (each a square from x - 6 to x + 4).
        uint32_t seed = 90;
        int lastX = 0, lastY = 0;
        for (bool onPicture = false; !onPicture;) {
            seedRandom(++seed);
            std::vector<std::pair<int, int>> places;
            for (int k = 0; k < 10; ++k) {
                const int x = rand() % 39;
                places.emplace_back(x, rand() % 29);
            }
            std::tie(lastX, lastY) = places.back();
            const bool inside = lastX >= 6 && lastY >= 6 && lastX + 4 < 40 && lastY + 4 < 30;
            onPicture = inside && std::none_of(places.begin(), places.end() - 1, [&](auto p) {
                return lastX >= p.first - 6 && lastX <= p.first + 4 && lastY >= p.second - 6 && lastY <= p.second + 4;
            });
        }
        e.set(kBlocks, 2).set(kXStrength, 10).set(kYStrength, 10).begin(seed);
        ASSERT_EQ(e.draw(), 0);
        // The last blob: a square from x - 6 to x + 4, innermost at (x - 1, y - 1).
        EXPECT_EQ(e.frame.at(lastX - 1, lastY - 1), gfx::logicalValue(c.rimEntry + 5));
        EXPECT_EQ(e.frame.at(lastX - 6, lastY - 6), gfx::logicalValue(c.rimEntry));
        EXPECT_EQ(e.frame.at(lastX + 4, lastY + 4), gfx::logicalValue(c.rimEntry));
        if (c.fillEntry == 7) {
            for (uint8_t v : e.pixels())
                EXPECT_TRUE(v == gfx::logicalValue(7) || (v >= gfx::logicalValue(0) && v <= gfx::logicalValue(5)));
        }
    }
}

TEST_F(EffectTest, AStopCutsTheBlocksShort) {
    Effect e;
    e.set(kBlocks, 1).set(kXStrength, 500).set(kYStrength, 500).begin(1);
    const std::vector<uint8_t> before = e.pixels();
    e.running.store(0);
    ASSERT_EQ(e.draw(), 0);
    EXPECT_EQ(e.pixels(), before);
}

TEST_F(EffectTest, ClockTextFollowsTheHour) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    for (const Case& c : {Case{0, 5, "0:05 AM"}, Case{0, 0, "0:00 AM"}, Case{9, 7, "9:07 AM"}, Case{11, 59, "11:59 AM"},
                          Case{12, 0, "12:00 PM"}, Case{12, 59, "12:59 PM"}, Case{13, 0, "1:00 PM"},
                          Case{23, 59, "11:59 PM"}})
        EXPECT_EQ(clockText({c.hour, c.minute}), c.text);
}

TEST_F(EffectTest, ClockLettersInvertInTheMiddleAtTheLargestSizeThatFits) {
    if (!registerSystemFonts()) GTEST_SKIP() << "no Arial-metric face installed";
    const int w = 200, h = 80;
    // The font of the largest size 1, 21, ... that is no wider than the frame.
    auto fontFor = [](const std::string& text) {
        int points = 1;
        while (points + 20 < 400 && gfx::Font("Arial", -gfx::mulDiv(points + 20, 96, 72)).textExtent(text).cx <= w)
            points += 20;
        return gfx::Font("Arial", -gfx::mulDiv(points, 96, 72));
    };
    struct Case {
        uint32_t tick; // the virtual clock counts from midnight
        const char* text;
    };
    for (const Case& c : {Case{(12 * 60 + 5) * 60000u, "12:05 PM"}, Case{(1 * 60 + 5) * 60000u + 999u, "1:05 AM"}}) {
        SCOPED_TRACE(c.text);
        Effect e(w, h);
        const uint8_t fill = gfx::logicalValue(50);
        e.frame.fill(fill);
        e.clock.set(c.tick);
        e.set(kTimeOfDay, 1).begin(1);
        ASSERT_EQ(e.draw(), 0);

        const gfx::Size extent = fontFor(c.text).textExtent(c.text);
        ASSERT_LE(extent.cx, w);
        const int x0 = w / 2 - extent.cx / 2, y0 = h / 2 - extent.cy / 2;
        int inverted = 0, outline = 0, left = w, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t v = e.frame.at(x, y);
                if (v == fill) continue;
                // Inside the letters inverted, round them the painter's black pen.
                EXPECT_TRUE(v == gfx::inverted(fill) || v == 0) << x << "," << y;
                inverted += v == gfx::inverted(fill);
                outline += v == 0;
                if (v == gfx::inverted(fill)) {
                    EXPECT_TRUE(x >= x0 && x < x0 + extent.cx && y >= y0 && y < y0 + extent.cy) << x << "," << y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        EXPECT_GT(inverted, 200);
        EXPECT_GT(outline, 100);
        // The letters span most of the text's box, which the frame centres.
        EXPECT_LE(left - x0, extent.cx / 20);
        EXPECT_LE(x0 + extent.cx - 1 - right, extent.cx / 20);
        EXPECT_EQ(e.painter.hasClip(), false);
    }
}

TEST_F(EffectTest, FramesOfOneToThreePixelsTakeEveryOperationWithoutHarm) {
    registerSystemFonts();
    Effect e(3, 3);
    e.set(kTimeOfDay, 1).set(kRectangle, 2).set(kEllipse, 2).set(kRedraw, 13).set(kBlocks, 4).set(kChecker, 1);
    e.begin(1);
    e.run(3);
    Effect one(1, 1);
    one.set(kTimeOfDay, 1).set(kRectangle, 2).set(kEllipse, 2).set(kRedraw, 13).set(kBlocks, 1).set(kChecker, 1);
    one.begin(1);
    one.run(3);
}

TEST_F(EffectTest, ARefusedCallChangesNothingAndKeepsTheBurstDue) {
    Effect e;
    e.set(kRectangle, 1).set(kDrawStart, 50).set(kDrawStop, 100).begin(1);
    const std::vector<uint8_t> before = e.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(e.draw(), kDrawWindowClosed);
    EXPECT_EQ(e.pixels(), before);
    e.set(kDrawStart, 0);
    EXPECT_EQ(e.draw(), 0);
    EXPECT_NE(e.pixels(), before);
}

TEST_F(EffectTest, EveryBurstReadsTheControlsAgain) {
    Effect e;
    e.source(kRedraw, kSourceRandom).set(kDuration, 1).begin(17);
    std::set<int32_t> seen{e.s().redrawMode};
    for (int k = 0; k < 40; ++k) {
        e.clock.advance(1000);
        ASSERT_EQ(e.draw(), 0);
        seen.insert(e.s().redrawMode);
        EXPECT_EQ(e.s().nextEffect, e.clock.ticks() + 1000);
    }
    EXPECT_GE(seen.size(), 8u);
}

TEST_F(EffectTest, WithoutAFrameTheBurstsPassByHarmlessly) {
    Effect e;
    e.module->dc = nullptr;
    e.set(kRectangle, 2).set(kEllipse, 2).set(kRedraw, 13).set(kBlocks, 1).set(kTimeOfDay, 1).set(kChecker, 1);
    e.begin(1);
    const std::vector<uint8_t> before = e.pixels();
    e.run(5, 10);
    EXPECT_EQ(e.pixels(), before);
}

TEST_F(EffectTest, TransformsWhatALowerKindPaintedInTheSameFrame) {
    // A Bezier picture, then Effect (a later kind) inverting it in the same frame.
    Effect e(96, 72);
    e.frame.fill(0);
    ModuleContext* bezier = addModule(e.lists, kKindBezier);
    ASSERT_NE(bezier, nullptr);
    e.set(kRectangle, 1).set(kXStrength, 500).set(kYStrength, 500).set(kDuration, 1).begin(7);
    bezier->ops.allocate(*bezier);
    bezier->ops.start(*bezier);
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_EQ(bezier->ops.draw(*bezier), 0);
        const std::vector<uint8_t> painted = e.pixels();
        const bool due = e.clock.ticks() >= e.s().nextEffect;
        ASSERT_EQ(e.draw(), 0);
        if (!due) {
            EXPECT_EQ(e.pixels(), painted);
            e.clock.advance(50);
            continue;
        }
        ASSERT_GT(std::count_if(painted.begin(), painted.end(), [](uint8_t v) { return v != 0; }), 0);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const uint8_t v = painted[size_t(y * 96 + x)];
                ASSERT_EQ(e.frame.at(x, y), x < 95 && y < 71 ? gfx::inverted(v) : v) << x << "," << y;
            }
        e.clock.advance(50);
    }
    bezier->ops.free(*bezier);
}

TEST_F(EffectTest, GoldenFrames) {
    // Over a smooth slope of indices, where the shapes are easy to see.
    auto slope = [](gfx::Surface& frame) {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) frame.pixel(x, y) = gfx::logicalValue((2 * x + 3 * y) % gfx::kLogicalEntries);
    };
    {
        Effect e(96, 72);
        slope(e.frame);
        e.set(kRectangle, 2).set(kEllipse, 1).set(kChecker, 1).set(kXStrength, 12).set(kYStrength, 10).begin(11);
        ASSERT_EQ(e.draw(), 0);
        expectGoldenFrame(e.frame, "effect_nests_checker");
    }
    {
        Effect e(96, 72);
        slope(e.frame);
        e.set(kRedraw, 9).set(kBlocks, 1).set(kXStrength, 40).set(kYStrength, 14).begin(12);
        ASSERT_EQ(e.draw(), 0);
        expectGoldenFrame(e.frame, "effect_fold_blocks");
    }
}

} // namespace
} // namespace lumio
