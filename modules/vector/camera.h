#pragma once
// The perspective camera and the point rotations the 3-D line-art kinds
// share. Everything is double precision and every sine and cosine comes from
// base/trig.h, so a projected figure has the same pixels in both builds.
//
// Coordinates: x grows to the right, y upwards (the projection flips it for
// the screen), z away from the camera, which looks along +z.
#include <cstdint>
#include <optional>

#include "gfx/geometry.h"

namespace lumio {

struct Point3D {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const Point3D&) const = default;
};

// A value owned by the module's state from allocate to free. The kinds move
// only camZ and focal after creating it.
struct Camera3D {
    double viewWidth = 320.0, viewHeight = 200.0;
    double halfWidth = 160.0, halfHeight = 100.0; // where the camera's axis meets the screen
    double focal = 200.0;                         // screen pixels per unit at unit distance
    double camX = 0.0, camY = 0.0, camZ = -125.0;
};

// A camera with the defaults above (a 320 x 200 viewport), or with the
// viewport of a window's client rectangle when one is given. The kinds
// create theirs without one and then call setViewport with (0, 0, W, H).
Camera3D createCamera(std::optional<gfx::Rect> clientRect = std::nullopt);

// viewWidth = right, viewHeight = bottom (left and top are taken as 0), and
// the half sizes from them.
void setViewport(Camera3D& camera, const gfx::Rect& rect);

// Projects a point onto the screen. A point less than 10 units in front of
// the camera (z - 10 < camZ: behind it, at it or too close) is rejected:
// the screen point is (0, 0) and the answer 1. Otherwise, with d = z - camZ,
//   sx = trunc((x - camX) / d * focal + camX + halfWidth)
//   sy = trunc(halfHeight - ((y - camY) / d * focal + camY))
// truncated toward zero (saturating as ftol does), and the answer 0.
int32_t projectPoint(const Camera3D& camera, const Point3D& point, int32_t& sx, int32_t& sy);
int32_t projectPoint(const Camera3D& camera, const Point3D& point, gfx::Point& screen);

// Releases a camera: it is back at the defaults. Answers 1.
int32_t freeCamera(Camera3D& camera);

// The sines and cosines of a 3-D rotation, for turning many points by the
// same angles without computing them again (the same bits as rotatePoint3D).
struct Rotation3D {
    double sinAlpha = 0.0, cosAlpha = 1.0;
    double sinBeta = 0.0, cosBeta = 1.0;
    double sinGamma = 0.0, cosGamma = 1.0;
};
Rotation3D makeRotation3D(double alpha, double beta, double gamma);

// Turns a point in place by three plane rotations, each on the results of
// the one before; note that the third angle is applied first:
//   about z by gamma: x1 = x cos g + y sin g;    y1 = y cos g - x sin g
//   about x by alpha: y2 = y1 cos a + z sin a;   z1 = z cos a - y1 sin a
//   about y by beta:  z2 = z1 cos b + x1 sin b;  x2 = x1 cos b - z1 sin b
void rotatePoint3D(Point3D& point, double alpha, double beta, double gamma);
void rotatePoint3D(Point3D& point, const Rotation3D& rotation);

// Turns a point in place in the x-y plane (z unchanged):
//   x' = x cos theta + y sin theta;  y' = y cos theta - x sin theta
void rotatePointXY(Point3D& point, double theta);

} // namespace lumio
