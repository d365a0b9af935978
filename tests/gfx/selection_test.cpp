/*
 * Checks that a pen, brush or clip selected through a scoped object lasts only as long as that
 * object. The tests draw or clip through a Painter on a small Surface, leave the scope, and then
 * compare the painter's state, and in places its pixels, with what was there before. Each scope
 * hands back what it found on entry, so nested scopes have to unwind from the inside out.
 */
#include "gfx/selection.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumio::gfx {
namespace {

// The palette indexes differ, so a pixel's value tells which object painted it.
const Pen kRedPen = CreatePen(PenStyle::Solid, 3, paletteIndex(1));
const Pen kBluePen = CreatePen(PenStyle::Solid, 1, paletteIndex(2));
const Brush kGreenBrush = CreateSolidBrush(paletteIndex(3));

// A stroke that gives up half way, as drawing code does when its display ends.
bool strokeUnlessStopped(Painter& dc, bool stopped) {
    ScopedPen pen(dc, kRedPen);
    ScopedBrush brush(dc, kGreenBrush);
    // Both objects are already selected here, so this return has to undo the pen as well as the
    // brush.
    if (stopped) return false;
    dc.Rectangle(1, 1, 6, 6);
    return true;
}

TEST(ScopedSelection, EveryWayOutOfTheScopeRestoresTheStockObjects) {
    for (bool stopped : {false, true}) {
        Surface s(8, 8);
        Painter dc(s);
        EXPECT_EQ(strokeUnlessStopped(dc, stopped), !stopped);
        EXPECT_EQ(dc.pen(), kBlackPen);
        EXPECT_EQ(dc.brush(), kWhiteBrush);
        // Inside the scope the objects drew: the outline in the pen's colour, the fill in the brush's.
        EXPECT_EQ(s.at(1, 1), stopped ? 0 : logicalValue(1));
        EXPECT_EQ(s.at(3, 3), stopped ? 0 : logicalValue(3));
    }
}

TEST(ScopedSelection, NestedScopesRestoreInTurn) {
    Surface s(4, 4);
    Painter dc(s);
    dc.SelectObject(kWhitePen);
    {
        ScopedPen outer(dc, kRedPen);
        EXPECT_EQ(outer.previous(), kWhitePen);
        {
            ScopedPen inner(&dc, kBluePen);
            EXPECT_EQ(dc.pen(), kBluePen);
            // The inner scope found the outer one's pen, so unwinding goes from blue to red and
            // then to white.
            EXPECT_EQ(inner.previous(), kRedPen);
        }
        EXPECT_EQ(dc.pen(), kRedPen);
    }
    EXPECT_EQ(dc.pen(), kWhitePen); // what was there before, not the stock pen
}

TEST(ScopedSelection, ANullPainterIsLeftAlone) {
    Painter* none = nullptr;
    {
        // The block ends before the test does, so the destructors meet the null painter too.
        ScopedPen pen(none, kRedPen);
        ScopedBrush brush(none, kGreenBrush);
        ScopedClip clip(none);
        clip.intersect(0, 0, 2, 2);
        EXPECT_EQ(pen.previous(), kBlackPen);
        EXPECT_EQ(brush.previous(), kWhiteBrush);
    }
    SUCCEED();
}

TEST(ScopedClip, TheClipBeforeTheScopeComesBack) {
    struct Case {
        const char* name;
        std::optional<Region> before;
    };
    const Case cases[] = {
        {"no clip", std::nullopt},
        {"a rectangle", Region::rect(2, 1, 9, 7)},
        {"an ellipse and more", Region::ellipse({0, 0, 12, 10}).combine(Region::rect(8, 6, 20, 20), RegionOp::Or)},
    };
    for (const Case& c : cases) {
        Surface s(16, 12);
        Painter dc(s);
        dc.SelectClipRgn(c.before ? &*c.before : nullptr);
        const Region want = dc.clipRegion();
        {
            ScopedClip clip(dc);
            clip.intersect(3, 3, 5, 5);
            EXPECT_EQ(dc.clipRegion(), want.intersect(Region::rect(3, 3, 5, 5))) << c.name;
            dc.IntersectClipRect(4, 0, 16, 12); // the painter's own calls narrow it further
            // Columns 3 and 4 cut to 4 and up leave column 4 alone, while rows 3 and 4 both stay.
            EXPECT_EQ(dc.clipRegion(), want.intersect(Region::rect(4, 3, 5, 5))) << c.name;
        }
        // No clip and a clip over the whole surface could give equal regions, so the flag is
        // compared as well.
        EXPECT_EQ(dc.hasClip(), c.before.has_value()) << c.name;
        EXPECT_EQ(dc.clipRegion(), want) << c.name;
        // The region itself comes back, not a copy cut to the surface.
        if (c.before) {
            // The last case shows the difference: its rectangle runs to (20, 20), past the 16 by
            // 12 surface.
            EXPECT_EQ(*dc.selectedClip(), *c.before) << c.name;
        }
    }
}

TEST(ScopedClip, AnEarlyReturnCannotLeaveATileClipped) {
    Surface s(10, 10);
    Painter dc(s);
    auto drawTile = [&](bool stopped) {
        ScopedClip clip(dc);
        clip.intersect(0, 0, 5, 5);
        if (stopped) return;
        dc.PatBlt(0, 0, 10, 10, Rop::Whiteness);
    };
    drawTile(true);
    EXPECT_FALSE(dc.hasClip());
    drawTile(false);
    EXPECT_EQ(s.at(4, 4), 255);
    EXPECT_EQ(s.at(5, 5), 0);
    EXPECT_FALSE(dc.hasClip());
    // The same call now reaches (9, 9), so the clip is gone from drawing and not just from
    // hasClip().
    dc.PatBlt(0, 0, 10, 10, Rop::Whiteness);
    EXPECT_EQ(s.at(9, 9), 255);
}

} // namespace
} // namespace lumio::gfx
