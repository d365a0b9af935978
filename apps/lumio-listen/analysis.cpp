#include "apps/lumio-listen/analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumio::listen {

namespace {

constexpr uint32_t kSlowestRate = 8000;
constexpr uint32_t kFastestRate = 384000;
// A window of about 42 ms: 2048 samples at 44.1 and 48 kHz, so the lowest
// bands still get several bins each, and a frame every 21 ms, about as often
// as the saver draws.
constexpr uint32_t kWindowsPerSecond = 24;

std::size_t windowSizeFor(uint32_t rate) {
    std::size_t n = 2;
    while (n < rate / kWindowsPerSecond) n *= 2;
    return n;
}

float limited(float sample) {
    if (!(sample == sample)) return 0.0f; // not a number
    return std::clamp(sample, -1.0f, 1.0f);
}

} // namespace

SoundAnalyser::SoundAnalyser(uint32_t sampleRate)
    : rate_(std::clamp(sampleRate, kSlowestRate, kFastestRate)), fft_(windowSizeFor(rate_)) {
    const std::size_t n = fft_.size();
    window_.resize(n);
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        window_[i] = static_cast<float>(w);
        squares += w * w;
    }
    // A sine of amplitude A puts A^2 N (sum of w^2) / 4 into the bins of
    // positive frequency (Parseval), so this factor turns their power back
    // into A.
    amplitudeScale_ = static_cast<float>(4.0 / (static_cast<double>(n) * squares));

    const double nyquist = rate_ / 2.0;
    auto binAt = [&](double hz) {
        const double bin = std::ceil(hz * static_cast<double>(n) / rate_);
        return static_cast<std::size_t>(std::clamp(bin, 1.0, static_cast<double>(n / 2)));
    };
    bandBins_[0] = binAt(kLowestHz);
    for (int b = 1; b < kBandCount; ++b)
        bandBins_[static_cast<std::size_t>(b)] =
            binAt(std::sqrt(kBandCentresHz[static_cast<std::size_t>(b) - 1] * kBandCentresHz[static_cast<std::size_t>(b)]));
    bandBins_[kBandCount] = binAt(std::min(kHighestHz, nyquist));

    left_.assign(n, 0.0f);
    right_.assign(n, 0.0f);
    spectrumReal_.resize(n);
    spectrumImag_.resize(n);
}

void SoundAnalyser::reset() {
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    filled_ = 0;
    current_ = {};
    completed_.clear();
}

void SoundAnalyser::take(float left, float right) {
    for (const float s : {left, right}) {
        const float a = std::fabs(s);
        current_.peak = std::max(current_.peak, std::min(a, 1.0f));
        if (a >= kClipLevel) ++current_.clippedSamples;
    }
    left = limited(left);
    right = limited(right);
    current_.levelLeft += std::fabs(left);
    current_.levelRight += std::fabs(right);
    const std::size_t at = hopSize() + filled_;
    left_[at] = left;
    right_[at] = right;
    if (++filled_ == hopSize()) completeHop();
}

std::span<const SoundFrame> SoundAnalyser::push(std::span<const float> interleaved, int channels) {
    completed_.clear();
    if (channels < 1) return {};
    const std::size_t step = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i + step <= interleaved.size(); i += step) {
        const float left = interleaved[i];
        take(left, channels > 1 ? interleaved[i + 1] : left);
    }
    return completed_;
}

std::span<const SoundFrame> SoundAnalyser::pushSilence(std::size_t frames) {
    completed_.clear();
    frames = std::min<std::size_t>(frames, rate_);
    for (std::size_t i = 0; i < frames; ++i) take(0.0f, 0.0f);
    return completed_;
}

void SoundAnalyser::completeHop() {
    const std::size_t n = window_.size(), hop = hopSize();
    // Both channels in one transform: left as the real part, right as the
    // imaginary part; their spectra are separated below.
    for (std::size_t i = 0; i < n; ++i) {
        spectrumReal_[i] = left_[i] * window_[i];
        spectrumImag_[i] = right_[i] * window_[i];
    }
    fft_.transform(spectrumReal_, spectrumImag_);
    SoundFrame& f = current_;
    f.sampleCount = static_cast<uint32_t>(hop);
    for (int b = 0; b < kBandCount; ++b) {
        double powerLeft = 0.0, powerRight = 0.0;
        for (std::size_t k = firstBin(b); k < endBin(b); ++k) {
            // X_left = (Z[k] + conj Z[n-k]) / 2, X_right = (Z[k] - conj Z[n-k]) / 2i.
            const double re = spectrumReal_[k], im = spectrumImag_[k];
            const double mirrorRe = spectrumReal_[n - k], mirrorIm = -spectrumImag_[n - k];
            const double leftRe = re + mirrorRe, leftIm = im + mirrorIm;
            const double rightRe = re - mirrorRe, rightIm = im - mirrorIm;
            powerLeft += (leftRe * leftRe + leftIm * leftIm) * 0.25;
            powerRight += (rightRe * rightRe + rightIm * rightIm) * 0.25;
        }
        f.bandsLeft[static_cast<std::size_t>(b)] = static_cast<float>(std::sqrt(powerLeft * amplitudeScale_));
        f.bandsRight[static_cast<std::size_t>(b)] = static_cast<float>(std::sqrt(powerRight * amplitudeScale_));
    }
    completed_.push_back(f);
    current_ = {};
    // The hop just heard becomes the first half of the next window.
    std::copy(left_.begin() + static_cast<std::ptrdiff_t>(hop), left_.end(), left_.begin());
    std::copy(right_.begin() + static_cast<std::ptrdiff_t>(hop), right_.end(), right_.begin());
    filled_ = 0;
}

} // namespace lumio::listen
