/*
 * Checks the camera setup, the projection of 3D points to screen pixels, and the three-axis
 * rotation that the vector modules rely on. A camera is made, given a viewport or moved, and then
 * passed to projectPoint, which returns 0 and a truncated pixel, or 1 and a pixel of 0, 0 when the
 * point is refused. The rotation tests pin down the sign of each turn and the order in which the
 * angles are applied. Where two ways of calling must agree, results are compared exactly; a small
 * tolerance is used where pi / 2 brings in rounding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numbers>

#include "modules/vector/camera.h"

namespace lumio {
namespace {

TEST(Camera, StartsWithTheDefaultViewportOrTheWindowsClientRectangle) {
    const Camera3D plain = createCamera();
    EXPECT_EQ(plain.viewWidth, 320.0);
    EXPECT_EQ(plain.viewHeight, 200.0);
    EXPECT_EQ(plain.halfWidth, 160.0);
    EXPECT_EQ(plain.halfHeight, 100.0);
    EXPECT_EQ(plain.focal, 200.0);
    EXPECT_EQ(plain.camZ, -125.0);

    // The odd width matters: half of 641 is kept as 320.5, so the halves are real numbers and are
    // not rounded before projection.
    const Camera3D windowed = createCamera(gfx::Rect{0, 0, 641, 480});
    EXPECT_EQ(windowed.viewWidth, 641.0);
    EXPECT_EQ(windowed.halfWidth, 320.5);
    EXPECT_EQ(windowed.halfHeight, 240.0);

    // Left and top are taken as 0: the viewport is the right and bottom.
    Camera3D c = createCamera();
    setViewport(c, gfx::Rect{50, 40, 96, 72});
    EXPECT_EQ(c.viewWidth, 96.0);
    EXPECT_EQ(c.viewHeight, 72.0);
    EXPECT_EQ(c.halfWidth, 48.0);
    EXPECT_EQ(c.halfHeight, 36.0);

    c.focal = 3000.0;
    // Freeing returns 1 and puts the defaults back, so the same variable can be read again
    // afterwards.
    EXPECT_EQ(freeCamera(c), 1);
    EXPECT_EQ(c.focal, 200.0) << "a freed camera is as new";
}

TEST(Camera, ProjectsInFrontAndRejectsPointsBehindAtOrTooNearTheViewer) {
    struct Case {
        const char* what;
        Point3D point;
        int32_t sx, sy, rejected;
    };
    // The default camera: at z = -125, focal 200, a 320 x 200 viewport.
    const Case cases[] = {
        {"the origin lands on the axis", {0, 0, 0}, 160, 100, 0},
        {"y grows upwards on the screen", {10, 10, 75}, 170, 90, 0},
        {"exactly 10 in front is still drawn", {1, 1, -115}, 180, 80, 0},
        {"nearer than 10 is rejected", {1, 1, -115.000001}, 0, 0, 1},
        {"at the viewer", {1, 1, -125}, 0, 0, 1},
        {"behind the viewer", {100, -40, -500}, 0, 0, 1},
        // d = 200, so a screen coordinate is x + 160 and 100 - y before truncation.
        {"-0.5 truncates toward zero", {-160.5, 100.5, 75}, 0, 0, 0},
        {"-1.5 truncates to -1, not -2", {-161.5, 101.5, 75}, -1, -1, 0},
        {"159.9 truncates to 159", {-0.1, 0.1, 75}, 159, 99, 0},
        {"far outside saturates as ftol does", {1e12, 0, 75}, std::numeric_limits<int32_t>::min(), 100, 0},
    };
    // With depth d = z + 125, a point is drawn when d is at least 10. For {1, 1, -115}, d is 10
    // and the offset is 1 / 10 x 200 = 20 pixels, giving 180 across and 80 down.
    const Camera3D camera = createCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The outputs start at -7, which no case expects, so a refused point passes only if
        // projectPoint really writes the zeros.
        int32_t sx = -7, sy = -7;
        EXPECT_EQ(projectPoint(camera, c.point, sx, sy), c.rejected);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
        gfx::Point screen{-7, -7};
        EXPECT_EQ(projectPoint(camera, c.point, screen), c.rejected);
        EXPECT_EQ(screen, (gfx::Point{c.sx, c.sy})) << "both forms agree";
    }
}

TEST(Camera, AMovedCameraAddsItsOwnPositionAfterTheDivision) {
    // As written: (x - camX) / d * focal + camX + halfWidth, so camX shifts
    // the screen point by camX as well as moving the view.
    Camera3D c = createCamera();
    c.camX = 20.0;
    c.camY = -10.0;
    c.camZ = -3000.0;
    c.focal = 3000.0;
    int32_t sx = 0, sy = 0;
    // Here d is 3000 and equals the focal length, so the division cancels: x gives 620 - 20 = 600,
    // then 20 and 160 are added for 780. y gives 290 + 10 = 300, less 10, and 100 - 290 = -190.
    ASSERT_EQ(projectPoint(c, {620.0, 290.0, 0.0}, sx, sy), 0);
    EXPECT_EQ(sx, 600 + 20 + 160);
    EXPECT_EQ(sy, 100 - (300 - 10));
    // The near limit is measured from the camera, not from z = 0: -2990.5 is 9.5 in front of it
    // and is refused.
    EXPECT_EQ(projectPoint(c, {0.0, 0.0, -2990.5}, sx, sy), 1);
}

TEST(Rotation, EachPlaneTurnsItsOwnPairOfAxes) {
    struct Case {
        const char* what;
        Point3D from;
        double alpha, beta, gamma;
        Point3D to;
    };
    const double quarter = std::numbers::pi / 2;
    const Case cases[] = {
        {"gamma about z", {1, 0, 0}, 0, 0, quarter, {0, -1, 0}},
        {"gamma about z, y", {0, 1, 0}, 0, 0, quarter, {1, 0, 0}},
        {"alpha about x", {0, 1, 0}, quarter, 0, 0, {0, 0, -1}},
        {"beta about y", {1, 0, 0}, 0, quarter, 0, {0, 0, 1}},
        {"z is left alone by gamma", {0, 0, 3}, 0, 0, quarter, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Point3D p = c.from;
        rotatePoint3D(p, c.alpha, c.beta, c.gamma);
        // The cosine of the nearest double to pi / 2 is about 6e-17 rather than 0, so these
        // results cannot be compared exactly.
        EXPECT_NEAR(p.x, c.to.x, 1e-15);
        EXPECT_NEAR(p.y, c.to.y, 1e-15);
        EXPECT_NEAR(p.z, c.to.z, 1e-15);
    }
}

TEST(Rotation, TheThirdAngleIsAppliedFirstThenTheFirstThenTheSecond) {
    const Point3D from{3.25, -1.5, 7.0};
    const double alpha = 0.7, beta = -1.3, gamma = 2.1;
    Point3D whole = from;
    rotatePoint3D(whole, alpha, beta, gamma);
    // The same three plane rotations one at a time (a zero angle turns
    // nothing, bit for bit).
    Point3D stepwise = from;
    rotatePoint3D(stepwise, 0, 0, gamma);
    rotatePoint3D(stepwise, alpha, 0, 0);
    rotatePoint3D(stepwise, 0, beta, 0);
    EXPECT_EQ(whole, stepwise);
    Point3D otherOrder = from;
    rotatePoint3D(otherOrder, alpha, 0, 0);
    rotatePoint3D(otherOrder, 0, 0, gamma);
    rotatePoint3D(otherOrder, 0, beta, 0);
    // Rotations about different axes do not commute; without this check, the angles chosen might
    // hide a swapped order.
    EXPECT_NE(whole, otherOrder);

    Point3D prepared = from;
    rotatePoint3D(prepared, makeRotation3D(alpha, beta, gamma));
    EXPECT_EQ(prepared, whole) << "prepared angles give the same bits";
}

TEST(Rotation, XYTurnsInThePlaneAndKeepsZ) {
    Point3D p{1, 0, 5};
    rotatePointXY(p, std::numbers::pi / 2);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, -1, 1e-15);
    EXPECT_EQ(p.z, 5);
    // The view-axis turn of a copy is the z rotation of rotatePoint3D.
    Point3D a{2.5, -4, 1}, b = a;
    // The angle need not be a special one, since both calls must carry out the same arithmetic to
    // give equal bits.
    rotatePointXY(a, 2.0943);
    rotatePoint3D(b, 0, 0, 2.0943);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace lumio
