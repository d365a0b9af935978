/*
 * Turns 3-D points in place and maps them to whole screen pixels, keeping no state between calls.
 * Callers size the camera's viewport first, rotate their points, then project them.
 */
#include "modules/vector/camera.h"

#include "base/numeric.h"
#include "base/trig.h"

namespace lumio {

Camera3D createCamera(std::optional<gfx::Rect> clientRect) {
    Camera3D camera;
    if (clientRect) setViewport(camera, *clientRect);
    return camera;
}

void setViewport(Camera3D& camera, const gfx::Rect& rect) {
    camera.viewWidth = rect.right;
    camera.viewHeight = rect.bottom;
    // Halved in double, so an odd width keeps its half pixel: 641 gives 320.5.
    camera.halfWidth = 0.5 * camera.viewWidth;
    camera.halfHeight = 0.5 * camera.viewHeight;
}

int32_t projectPoint(const Camera3D& c, const Point3D& p, int32_t& sx, int32_t& sy) {
    // Keeps the divisor d at 10 or more: with camZ -125, z = -115 still passes, with d = 10.
    if (p.z - 10.0 < c.camZ) {
        sx = sy = 0;
        return 1;
    }
    const double d = p.z - c.camZ;
    // With the default camera, x = 50 and z = 75 give d = 200 and sx = 50 / 200 * 200 + 160 = 210.
    sx = ftol((p.x - c.camX) / d * c.focal + c.camX + c.halfWidth);
    sy = ftol(c.halfHeight - ((p.y - c.camY) / d * c.focal + c.camY));
    return 0;
}

int32_t projectPoint(const Camera3D& camera, const Point3D& point, gfx::Point& screen) {
    int32_t sx = 0, sy = 0;
    const int32_t rejected = projectPoint(camera, point, sx, sy);
    screen = {sx, sy};
    return rejected;
}

int32_t freeCamera(Camera3D& camera) {
    // The viewport is reset too, so setViewport must run again before reuse.
    camera = Camera3D{};
    return 1;
}

Rotation3D makeRotation3D(double alpha, double beta, double gamma) {
    Rotation3D r;
    portableSinCos(alpha, r.sinAlpha, r.cosAlpha);
    portableSinCos(beta, r.sinBeta, r.cosBeta);
    portableSinCos(gamma, r.sinGamma, r.cosGamma);
    return r;
}

void rotatePoint3D(Point3D& p, const Rotation3D& r) {
    // Locals hold each stage because later lines still need the old coordinates.
    const double x1 = p.x * r.cosGamma + p.y * r.sinGamma;
    const double y1 = p.y * r.cosGamma - p.x * r.sinGamma;
    const double y2 = y1 * r.cosAlpha + p.z * r.sinAlpha;
    const double z1 = p.z * r.cosAlpha - y1 * r.sinAlpha;
    const double z2 = z1 * r.cosBeta + x1 * r.sinBeta;
    const double x2 = x1 * r.cosBeta - z1 * r.sinBeta;
    p = {x2, y2, z2};
}

void rotatePoint3D(Point3D& point, double alpha, double beta, double gamma) {
    rotatePoint3D(point, makeRotation3D(alpha, beta, gamma));
}

void rotatePointXY(Point3D& p, double theta) {
    double s = 0.0, c = 1.0;
    portableSinCos(theta, s, c);
    // Kept aside until p.y has used the old p.x.
    const double x = p.x * c + p.y * s;
    p.y = p.y * c - p.x * s;
    p.x = x;
}

} // namespace lumio
