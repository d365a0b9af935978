/*
 * Computes sine and cosine by folding the angle to within an eighth of a turn of zero, evaluating
 * two polynomials there, then swapping and signing them by quadrant; the tangent is their
 * quotient. The arc tangent folds its ratio into 0..1, then into a smaller range for a series, and
 * restores the quadrant from the signs. The order of operations fixes the rounding, so regrouping
 * an expression can change the last bits.
 */
#include "base/trig.h"

#include <cmath>
#include <cstdint>

namespace lumio {
namespace {

// pi/2 in three parts, each with enough trailing zero bits that n times it is
// exact for |n| < 2^20.
constexpr double kPiHalf1 = 1.57079632673412561417e+00;
constexpr double kPiHalf2 = 6.07710050630396597660e-11;
constexpr double kPiHalf3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Minimax polynomials on [-pi/4, pi/4].
double sinKernel(double x) {
    const double z = x * x;
    const double r = 8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 +
                               z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x + z * x * (-1.66666666666666324348e-01 + z * r);
}

double cosKernel(double x) {
    const double z = x * x;
    const double r = z * (4.16666666666666019037e-02 +
                          z * (-1.38888888888741095749e-03 +
                               z * (2.48015872894767294178e-05 +
                                    z * (-2.75573143513906633035e-07 +
                                         z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    // (1.0 - w) - half recovers what rounding took from w, and is added back with the small terms.
    return w + (((1.0 - w) - half) + z * r);
}

// x = n * pi/2 + r with |r| <= about pi/4; answers n mod 4.
int reduce(double x, double& r) {
    if (std::fabs(x) <= 0.785398163397448279) {
        r = x;
        return 0;
    }
    // Rounds to the nearest multiple: x = 3 gives 1.91 + 0.5, so n = 2 and r is about -0.14.
    const double n = std::floor(x * kTwoOverPi + 0.5);
    r = ((x - n * kPiHalf1) - n * kPiHalf2) - n * kPiHalf3;
    // The floor keeps m in 0..3 for negative n too: -1 gives -1 + 4 = 3.
    const double m = n - 4.0 * std::floor(n * 0.25);
    return static_cast<int>(m);
}

} // namespace

void portableSinCos(double x, double& sine, double& cosine) {
    if (!std::isfinite(x)) {
        sine = cosine = x - x; // NaN
        return;
    }
    double r = 0.0;
    const int quadrant = reduce(x, r);
    const double s = sinKernel(r), c = cosKernel(r);
    // Each quarter turn maps (sin, cos) to (cos, -sin).
    switch (quadrant) {
    case 0: sine = s; cosine = c; break;
    case 1: sine = c; cosine = -s; break;
    case 2: sine = -s; cosine = -c; break;
    default: sine = -c; cosine = s; break;
    }
}

double portableSin(double x) {
    double s = 0.0, c = 0.0;
    portableSinCos(x, s, c);
    return s;
}

double portableCos(double x) {
    double s = 0.0, c = 0.0;
    portableSinCos(x, s, c);
    return c;
}

double portableTan(double x) {
    double s = 0.0, c = 0.0;
    portableSinCos(x, s, c);
    return s / c;
}

namespace {

// atan on [0, 1] by reduction to |t| <= tan(pi/12) and an odd series.
double atanUnit(double t) {
    constexpr double kPiSixth = 5.23598775598298873077e-01;
    constexpr double kTanPiTwelfth = 2.67949192431122706473e-01;
    constexpr double kSqrt3 = 1.73205080756887719318e+00;
    double offset = 0.0;
    if (t > kTanPiTwelfth) {
        // Uses atan t = pi/6 + atan((t * sqrt 3 - 1) / (t + sqrt 3)); t = 1 becomes 0.732 / 2.732
        // = 0.268, the edge of the range.
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        offset = kPiSixth;
    }
    const double z = t * t;
    // atan t = t - t^3/3 + t^5/5 - ...: |t| <= 0.268, so 13 terms reach double precision.
    double sum = 0.0;
    for (int k = 25; k >= 3; k -= 2) sum = z * ((k % 4 == 1 ? 1.0 : -1.0) / k + sum);
    return offset + (t + t * sum);
}

} // namespace

double portableAtan2(double y, double x) {
    constexpr double kPi = 3.14159265358979311600e+00;
    constexpr double kPiHalf = 1.57079632679489655800e+00;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    // Keeps 0 / 0, a NaN, out of the division below.
    if (y == 0.0 && x == 0.0) return 0.0;
    const double ax = std::fabs(x), ay = std::fabs(y);
    // Dividing the smaller by the larger keeps the argument in 0..1.
    double a = ay <= ax ? atanUnit(ay / ax) : kPiHalf - atanUnit(ax / ay);
    if (x < 0.0) a = kPi - a;
    return y < 0.0 ? -a : a;
}

double portableSqrt(double x) { return std::sqrt(x); }

} // namespace lumio
