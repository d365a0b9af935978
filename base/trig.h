#pragma once
// Sine, cosine, tangent, arc tangent and square root that give the same bits
// on every system we build for. The C libraries of Linux and Windows may
// differ in the last bit of sin or cos, and a figure whose points are
// truncated after a rotation then differs by a pixel between the two builds.
// These use only IEEE additions, multiplications and divisions (and the
// correctly rounded square root), so the bits follow from the inputs alone.
// Accurate to about one unit in the last place for |x| below 2^20; larger
// arguments stay deterministic but lose accuracy.

namespace lumio {

double portableSin(double x);
double portableCos(double x);
// Both at once, for rotations.
void portableSinCos(double x, double& sine, double& cosine);
double portableTan(double x);
// atan2(y, x) in -pi..pi, with atan2(0, 0) = 0.
double portableAtan2(double y, double x);
// IEEE square root is correctly rounded everywhere; named here so callers
// need not wonder.
double portableSqrt(double x);

} // namespace lumio
