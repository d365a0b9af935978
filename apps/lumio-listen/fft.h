#pragma once
// A radix-2 complex FFT of a power-of-two size, its twiddles and bit-reversed
// order computed once. Our own, so that the Linux and the Windows publisher
// compute the same bands from the same samples, and the Windows build needs no
// library beyond the system's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumio::listen {

bool isPowerOfTwo(std::size_t n);

class Fft {
public:
    // `size` must be a power of two of at least 2.
    explicit Fft(std::size_t size);
    std::size_t size() const { return size_; }
    // Forward, in place, unscaled: X[k] = sum of x[n] e^(-2 pi i k n / N),
    // with the real and the imaginary parts in arrays of their own (size()
    // values each): std::complex<float> pairs compile to stores and loads of
    // mixed widths that stall, at ten times the cost.
    void transform(std::span<float> real, std::span<float> imag) const;

private:
    std::size_t size_;
    // e^(-2 pi i k / N) for k < N / 2
    std::vector<float> twiddleReal_, twiddleImag_;
    std::vector<uint32_t> reversed_; // bit-reversed index of each index
};

} // namespace lumio::listen
