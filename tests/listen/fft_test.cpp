// The publisher's FFT against the plain sum that defines the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "apps/lumio-listen/fft.h"
#include "base/random.h"

namespace lumio::listen {
namespace {

// Sums in double, so that the reference's own error stays far below that of the float transform.
// The cost grows with the square of the size: about 4.2 million terms for 2048.
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<float>>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            // Whole turns are dropped before the angle is computed, which keeps it below one turn
            // and exact: with n = 2048, k = j = 2047 the product leaves a remainder of 1.
            const double angle = -2.0 * std::numbers::pi * static_cast<double>((k * j) % n) / static_cast<double>(n);
            sum += std::complex<double>(x[j]) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

// The FFT works in place on separate real and imaginary arrays, so the values are split,
// transformed and joined again.
void transform(const Fft& fft, std::vector<std::complex<float>>& x) {
    std::vector<float> re(x.size()), im(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        re[i] = x[i].real();
        im[i] = x[i].imag();
    }
    fft.transform(re, im);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = {re[i], im[i]};
}

TEST(Fft, MatchesTheDefiningSumAtEverySize) {
    // A fixed seed gives the same input on each run, so a failure can be repeated.
    seedRandom(27);
    for (const std::size_t n : {2u, 4u, 8u, 64u, 512u, 2048u}) {
        std::vector<std::complex<float>> x(n);
        for (auto& v : x)
            v = {static_cast<float>(rand()) / 32767.0f - 0.5f, static_cast<float>(rand()) / 32767.0f - 0.5f};
        const auto expected = naiveDft(x);
        transform(Fft(n), x);
        // Float rounding grows with log2(n) stages; the values reach sqrt(n).
        const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(static_cast<double>(n)) + 1e-6;
        double worst = 0.0;
        for (std::size_t k = 0; k < n; ++k) worst = std::max(worst, std::abs(std::complex<double>(x[k]) - expected[k]));
        EXPECT_LT(worst, tolerance) << "size " << n;
    }
}

// A real wave of amplitude 1 splits evenly between bin 19 and its mirror 256 - 19 = 237, each of
// size n / 2 = 128. Magnitudes are compared, so the phase does not matter.
TEST(Fft, ASineLandsInItsBinAndItsMirror) {
    constexpr std::size_t n = 256, bin = 19;
    std::vector<std::complex<float>> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * bin * static_cast<double>(i) / n));
    transform(Fft(n), x);
    for (std::size_t k = 0; k < n; ++k) {
        const double expected = (k == bin || k == n - bin) ? n / 2.0 : 0.0;
        EXPECT_NEAR(std::abs(x[k]), expected, 1e-3) << "bin " << k;
    }
}

TEST(Fft, PowersOfTwoOnly) {
    EXPECT_TRUE(isPowerOfTwo(2));
    EXPECT_TRUE(isPowerOfTwo(4096));
    EXPECT_FALSE(isPowerOfTwo(0));
    // 1 is 2 to the power 0, yet it is refused: the smallest size accepted is 2.
    EXPECT_FALSE(isPowerOfTwo(1));
    EXPECT_FALSE(isPowerOfTwo(768));
}

} // namespace
} // namespace lumio::listen
