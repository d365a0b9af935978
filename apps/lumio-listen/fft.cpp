/*
 * Computes a forward complex FFT in place, for one power-of-two size fixed at construction. The
 * constructor prepares the twiddle factors and the bit-reversed order; transform() just reads
 * them, first reordering the values, then merging blocks of 2, 4, 8 and so on up to the full size.
 * Nothing is scaled, so a constant input of 1 gives the size in bin 0.
 */
#include "apps/lumio-listen/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/checks.h"

namespace lumio::listen {

bool isPowerOfTwo(std::size_t n) { return n >= 2 && (n & (n - 1)) == 0; }

Fft::Fft(std::size_t size) : size_(size) {
    LUMIO_EXPECT(isPowerOfTwo(size));
    twiddleReal_.resize(size / 2);
    twiddleImag_.resize(size / 2);
    for (std::size_t k = 0; k < size / 2; ++k) {
        // In double, so the largest FFT's twiddles are as exact as floats hold.
        const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
        twiddleReal_[k] = static_cast<float>(std::cos(angle));
        twiddleImag_[k] = static_cast<float>(std::sin(angle));
    }
    int bits = 0;
    while ((std::size_t{1} << bits) < size) ++bits;
    reversed_.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        uint32_t r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (std::size_t{1} << b)) r |= 1u << (bits - 1 - b);
        // With size 8 there are 3 bits, so index 1 (001) maps to 4 (100).
        reversed_[i] = r;
    }
}

void Fft::transform(std::span<float> real, std::span<float> imag) const {
    LUMIO_EXPECT(real.size() == size_ && imag.size() == size_);
    float* re = real.data();
    float* im = imag.data();
    for (std::size_t i = 0; i < size_; ++i) {
        // Each pair is swapped once, from its lower index; swapping at both would undo it.
        if (i < reversed_[i]) {
            std::swap(re[i], re[reversed_[i]]);
            std::swap(im[i], im[reversed_[i]]);
        }
    }
    for (std::size_t length = 2; length <= size_; length *= 2) {
        // The table is laid out for the full size, so shorter blocks skip through it: at size 8,
        // length 4 uses entries 0 and 2.
        const std::size_t half = length / 2, stride = size_ / length;
        for (std::size_t start = 0; start < size_; start += length) {
            float* aRe = re + start;
            float* aIm = im + start;
            float* bRe = aRe + half;
            float* bIm = aIm + half;
            for (std::size_t j = 0; j < half; ++j) {
                const float wRe = twiddleReal_[j * stride], wIm = twiddleImag_[j * stride];
                const float tRe = bRe[j] * wRe - bIm[j] * wIm;
                const float tIm = bRe[j] * wIm + bIm[j] * wRe;
                bRe[j] = aRe[j] - tRe;
                bIm[j] = aIm[j] - tIm;
                aRe[j] += tRe;
                aIm[j] += tIm;
            }
        }
    }
}

} // namespace lumio::listen
