#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "gfx/font.h"
#include "gfx/painter.h"
#include "platform/fonts.h"

namespace lumio::gfx {
namespace {

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        if (!registerSystemFonts()) GTEST_SKIP() << "no Arial-metric face installed";
    }
};

TEST_F(Text, FontSizesFollowPointsAtNinetySixDpi) {
    EXPECT_EQ(mulDiv(12, 96, 72), 16);
    EXPECT_EQ(mulDiv(-7, 3, 2), -11); // half away from zero
    EXPECT_EQ(mulDiv(1, 1, 0), -1);
    const Font small("Arial", -mulDiv(21, 96, 72)), big("Arial", -mulDiv(401, 96, 72));
    ASSERT_TRUE(small.valid());
    const Size a = small.textExtent("12:05 PM"), b = big.textExtent("12:05 PM");
    EXPECT_GT(a.cx, 0);
    EXPECT_EQ(a.cy, small.height());
    // The cell of an Arial-metric face is 2288/2048 em high; the extent grows with the size.
    EXPECT_NEAR(double(big.height()) / mulDiv(401, 96, 72), 2288.0 / 2048, 0.005);
    EXPECT_NEAR(double(b.cx) / a.cx, 401.0 / 21, 1.0);
    EXPECT_EQ(small.textExtent("").cx, 0);
    // An unknown face falls back to the registered one.
    EXPECT_TRUE(Font("No Such Face", -20).valid());
}

// With a face already registered, a file that is no font must still be refused:
// the fallback to the first face is for drawing, not for registering.
TEST_F(Text, AFileThatIsNoFontIsRefused) {
    const std::string path = ::testing::TempDir() + "not_a_font.ttf";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(64, 'x');
    }
    EXPECT_FALSE(registerFontFile("Not A Font", path));
    EXPECT_FALSE(registerFontFile("Not A Font", path + ".missing"));
    std::remove(path.c_str());
}

TEST_F(Text, OutlineClipInvertsOnlyTheGlyphs) {
    Surface s(200, 100);
    Painter p(s);
    p.SelectObject(Font("Arial", -72));
    const Size ext = p.GetTextExtentPoint32A("O8");
    const int x = 100 - ext.cx / 2, y = 50 - ext.cy / 2;
    p.BeginPath();
    p.TextOutA(x, y, "O8");
    p.EndPath();
    ASSERT_TRUE(p.SelectClipPath(RegionOp::Copy));
    p.PatBlt(x, y, ext.cx, ext.cy, Rop::DstInvert);
    p.SelectClipRgn(nullptr);
    const Region glyphs = Region::polyPolygon(p.font().outline(x, y, "O8"), FillMode::Alternate);
    ASSERT_GT(glyphs.area(), 500);
    int inverted = 0;
    for (int yy = 0; yy < 100; ++yy)
        for (int xx = 0; xx < 200; ++xx) {
            const bool in = glyphs.contains(xx, yy);
            ASSERT_EQ(s.at(xx, yy), in ? 255 : 0) << xx << "," << yy;
            inverted += in;
        }
    // The counter of the O stays as it was: its centre row crosses ink, hole, ink.
    const Rect o = glyphs.bounds();
    const int midY = (o.top + o.bottom) / 2;
    int runs = 0;
    for (int xx = o.left; xx < o.left + ext.cx / 2; ++xx) runs += s.at(xx, midY) && !s.at(xx - 1, midY);
    EXPECT_EQ(runs, 2);
    // Inverting the same clip again restores the picture.
    p.BeginPath();
    p.TextOutA(x, y, "O8");
    p.EndPath();
    p.SelectClipPath(RegionOp::Copy);
    p.PatBlt(0, 0, 200, 100, Rop::DstInvert);
    p.SelectClipRgn(nullptr);
    for (int yy = 0; yy < 100; ++yy)
        for (int xx = 0; xx < 200; ++xx) ASSERT_EQ(s.at(xx, yy), 0);
}

TEST_F(Text, StrokePathOutlinesTheGlyphsWithTheSelectedPen) {
    Surface s(160, 100);
    Painter p(s);
    p.SelectObject(Font("Arial", -60));
    p.SelectObject(CreatePen(PenStyle::Solid, 3, paletteIndex(9)));
    p.BeginPath();
    p.TextOutA(10, 10, "I");
    p.EndPath();
    ASSERT_TRUE(p.StrokePath());
    EXPECT_FALSE(p.StrokePath()); // the path is used up
    const Region glyph = Region::polyPolygon(p.font().outline(10, 10, "I"), FillMode::Winding);
    const Rect b = glyph.bounds();
    int ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            if (!s.at(x, y)) continue;
            ++ink;
            ASSERT_EQ(s.at(x, y), 19);
            EXPECT_TRUE(x >= b.left - 2 && x < b.right + 2 && y >= b.top - 2 && y < b.bottom + 2);
        }
    // A bar's outline, not its fill: the middle of the stem stays empty.
    EXPECT_GT(ink, 2 * b.height());
    EXPECT_EQ(s.at((b.left + b.right) / 2, (b.top + b.bottom) / 2), 0);
    // Text drawn outside a path fills the glyphs in the text colour.
    Surface t(160, 100);
    Painter q(t);
    q.SelectObject(Font("Arial", -60));
    q.SetTextColor(paletteIndex(1));
    q.TextOutA(10, 10, "I");
    EXPECT_EQ(t.at((b.left + b.right) / 2, (b.top + b.bottom) / 2), 11);
}

} // namespace
} // namespace lumio::gfx
