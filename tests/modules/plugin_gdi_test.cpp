// The drawing calls plug-ins make where there is no GDI, through the table
// the kit's library calls: GDI's objects, handles and answers over our
// Painter, pixel for pixel what the Painter draws.
#include <gtest/gtest.h>

#include <set>

#include "gfx/painter.h"
#include "modules/plugin_gdi.h"
#include "platform/plugin_library.h"
#include "pluginkit/lumio_gdi_host.h"

namespace lumio {
namespace {

class PluginGdi : public ::testing::Test {
protected:
    const LumioGdiHost& gdi = pluginGdiHost();
    gfx::Surface frame{24, 16};
    PluginDeviceContext context{frame};
    HDC dc = static_cast<HDC>(context.handle());
};

TEST_F(PluginGdi, SelectObjectAnswersWhatWasSelectedAndRefusesWhatIsNoLiveObject) {
    const HGDIOBJ blackPen = gdi.getStockObject(BLACK_PEN), whiteBrush = gdi.getStockObject(WHITE_BRUSH);
    ASSERT_NE(blackPen, nullptr);
    EXPECT_EQ(gdi.getStockObject(12345), nullptr);

    HPEN pen = gdi.createPen(PS_SOLID, 3, PALETTEINDEX(4));
    HBRUSH brush = gdi.createSolidBrush(PALETTEINDEX(5));
    EXPECT_EQ(gdi.selectObject(dc, pen), blackPen) << "a new DC starts with the black pen";
    EXPECT_EQ(gdi.selectObject(dc, brush), whiteBrush) << "and the white brush";
    EXPECT_EQ(context.painter().pen(), gfx::CreatePen(gfx::PenStyle::Solid, 3, gfx::paletteIndex(4)));
    EXPECT_EQ(gdi.selectObject(dc, gdi.getStockObject(NULL_PEN)), pen);

    // Deleted, made up, of another kind, or on a DC that is none: refused.
    EXPECT_TRUE(gdi.deleteObject(pen));
    EXPECT_FALSE(gdi.deleteObject(pen)) << "once";
    EXPECT_EQ(gdi.selectObject(dc, pen), nullptr);
    HPEN reused = gdi.createPen(PS_SOLID, 1, RGB(0, 0, 0)); // may take the freed slot: a new handle all the same
    EXPECT_NE(static_cast<HGDIOBJ>(reused), static_cast<HGDIOBJ>(pen));
    EXPECT_EQ(gdi.selectObject(dc, reinterpret_cast<HGDIOBJ>(uintptr_t{0x7777})), nullptr);
    EXPECT_EQ(gdi.selectObject(dc, dc), nullptr) << "a DC is not a drawing object";
    EXPECT_FALSE(gdi.deleteObject(dc)) << "nor deleted as one";
    EXPECT_EQ(gdi.selectObject(reinterpret_cast<HDC>(brush), reused), nullptr);
    EXPECT_FALSE(gdi.lineTo(nullptr, 3, 3));
    EXPECT_TRUE(gdi.deleteObject(gdi.getStockObject(WHITE_PEN))) << "stock objects delete as nothing";
    EXPECT_NE(gdi.selectObject(dc, gdi.getStockObject(WHITE_PEN)), nullptr) << "and stay";
    gdi.deleteObject(brush);
    gdi.deleteObject(reused);

    // A DC that is gone is refused from then on.
    HDC gone;
    {
        PluginDeviceContext other(frame);
        gone = static_cast<HDC>(other.handle());
        EXPECT_TRUE(gdi.moveToEx(gone, 1, 1, nullptr));
    }
    EXPECT_FALSE(gdi.moveToEx(gone, 1, 1, nullptr));
    EXPECT_FALSE(gdi.lineTo(gone, 5, 5));
}

// PALETTEINDEX(i) is value 10 + i (past the 236 entries: entry 0), black,
// white and the static colours their own values, DIBINDEX the value named;
// GetPixel answers the colour of the value in the frame's table.
TEST_F(PluginGdi, ColoursLandOnTheValuesTheWindowsFrameGivesThem) {
    struct Case {
        COLORREF colour;
        uint8_t value;
    };
    std::vector<Case> cases = {{RGB(0, 0, 0), 0},         {RGB(255, 255, 255), 255}, {RGB(128, 0, 0), 1},
                               {RGB(255, 0, 0), 249},     {RGB(192, 192, 192), 7},  {PALETTEINDEX(236), 10},
                               {PALETTEINDEX(0xFFFF), 10}, {0x10FF0000u | 77, 77}};
    for (int i = 0; i < 236; ++i) cases.push_back({PALETTEINDEX(i), static_cast<uint8_t>(10 + i)});
    for (const Case& c : cases) {
        EXPECT_EQ(gdi.setPixel(dc, 3, 2, c.colour), pluginColourRefOf(c.value)) << std::hex << c.colour;
        EXPECT_EQ(frame.at(3, 2), c.value) << std::hex << c.colour;
        EXPECT_EQ(gdi.getPixel(dc, 3, 2), pluginColourRefOf(c.value));
    }
    EXPECT_EQ(gdi.getPixel(dc, 99, 2), CLR_INVALID);
    EXPECT_EQ(gdi.setPixel(dc, -1, 2, PALETTEINDEX(1)), CLR_INVALID);
    const uint32_t c = frameDibColour(20);
    EXPECT_EQ(pluginColour(RGB(c >> 16, c >> 8, c)), gfx::dibIndex(20)) << "a table colour finds its value";
}

TEST(FrameDibColours, EveryValueHasAColourOfItsOwnEvenAtFiveBitsAChannel) {
    std::set<uint32_t> colours, cells;
    for (int v = 0; v < 256; ++v) {
        const uint32_t c = frameDibColour(v);
        colours.insert(c);
        cells.insert((c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31));
    }
    EXPECT_EQ(colours.size(), 256u);
    EXPECT_EQ(cells.size(), 256u);
    for (int v = 0; v < 10; ++v) EXPECT_EQ(frameDibColour(v), gfx::kStaticColours[static_cast<std::size_t>(v)]);
    for (int v = 246; v < 256; ++v)
        EXPECT_EQ(frameDibColour(v), gfx::kStaticColours[static_cast<std::size_t>(v - 236)]);
}

// Each call draws what the Painter's call of the same name draws.
TEST_F(PluginGdi, TheCallsDrawWhatThePainterDraws) {
    gfx::Surface expected{24, 16};
    gfx::Painter painter(expected);
    const POINT triangle[] = {{2, 2}, {20, 4}, {8, 14}};
    const std::vector<gfx::Point> trianglePoints = {{2, 2}, {20, 4}, {8, 14}};
    const POINT curve[] = {{0, 15}, {5, 0}, {15, 0}, {23, 15}};
    const std::vector<gfx::Point> curvePoints = {{0, 15}, {5, 0}, {15, 0}, {23, 15}};

    HPEN pen = gdi.createPen(PS_SOLID, 2, PALETTEINDEX(30));
    HBRUSH brush = gdi.createSolidBrush(PALETTEINDEX(60));
    gdi.selectObject(dc, pen);
    gdi.selectObject(dc, brush);
    painter.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 2, gfx::paletteIndex(30)));
    painter.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(60)));

    EXPECT_EQ(gdi.setPolyFillMode(dc, WINDING), ALTERNATE);
    painter.SetPolyFillMode(gfx::FillMode::Winding);
    EXPECT_TRUE(gdi.polygon(dc, triangle, 3));
    painter.Polygon(trianglePoints);
    EXPECT_TRUE(gdi.ellipse(dc, 10, 1, 22, 9));
    painter.Ellipse(10, 1, 22, 9);
    EXPECT_EQ(gdi.setROP2(dc, R2_NOT), R2_COPYPEN);
    painter.SetROP2(gfx::Rop2::Not);
    EXPECT_TRUE(gdi.rectangle(dc, 1, 9, 9, 15));
    painter.Rectangle(1, 9, 9, 15);
    EXPECT_EQ(gdi.setROP2(dc, R2_COPYPEN), R2_NOT);
    painter.SetROP2(gfx::Rop2::CopyPen);
    POINT before{};
    EXPECT_TRUE(gdi.moveToEx(dc, 0, 0, &before));
    painter.MoveToEx(0, 0);
    EXPECT_TRUE(gdi.lineTo(dc, 23, 11));
    painter.LineTo(23, 11);
    EXPECT_TRUE(gdi.polyBezier(dc, curve, 4));
    painter.PolyBezier(curvePoints);
    EXPECT_TRUE(gdi.polyline(dc, triangle, 3));
    painter.Polyline(trianglePoints);
    EXPECT_TRUE(gdi.bitBlt(dc, 12, 8, 8, 6, dc, 0, 0, SRCCOPY));
    painter.BitBlt(12, 8, 8, 6, expected, 0, 0);
    EXPECT_TRUE(gdi.stretchBlt(dc, 23, 0, -6, 5, dc, 0, 0, 12, 10, NOTSRCCOPY));
    painter.StretchBlt(23, 0, -6, 5, expected, 0, 0, 12, 10, gfx::Rop::NotSrcCopy);
    EXPECT_TRUE(gdi.patBlt(dc, 4, 4, 3, 3, DSTINVERT));
    painter.PatBlt(4, 4, 3, 3, gfx::Rop::DstInvert);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(frame.at(x, y), expected.at(x, y)) << x << "," << y;

    // What GDI refuses, refused.
    EXPECT_FALSE(gdi.patBlt(dc, 0, 0, 4, 4, 0x00A000C9u)) << "a raster operation the frame has not";
    EXPECT_EQ(gdi.setROP2(dc, 7), 0);
    EXPECT_FALSE(gdi.polyline(dc, triangle, 1));
    EXPECT_FALSE(gdi.polygon(dc, nullptr, 3));
    EXPECT_FALSE(gdi.polyBezier(dc, curve, 3)) << "not 1 + 3n points";
    EXPECT_FALSE(gdi.polygon(dc, triangle, -2));
    gdi.deleteObject(pen);
    gdi.deleteObject(brush);
}

// A plug-in's DC has its own state: the built-in modules' painter over the
// same frame keeps its pen and mixing mode.
TEST_F(PluginGdi, APluginsStateIsItsOwn) {
    gfx::Painter modules(frame);
    HPEN pen = gdi.createPen(PS_SOLID, 5, PALETTEINDEX(9));
    gdi.selectObject(dc, pen);
    gdi.setROP2(dc, R2_NOT);
    EXPECT_EQ(modules.pen(), gfx::kBlackPen);
    EXPECT_EQ(modules.GetROP2(), gfx::Rop2::CopyPen);
    gdi.deleteObject(pen);
}

} // namespace
} // namespace lumio
