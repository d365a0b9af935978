#pragma once
// The sound analysis of the publisher: what the machine plays, as the levels
// and the 16 bands of the shared block.
//
// Samples arrive as interleaved floats (full scale = 1). Every hop of half a
// window the analyser completes one frame: the channel levels as sums of the
// hop's absolute samples (the block's `levelCount` divides them), and each
// band's amplitude from a Hann-windowed FFT over the last window, scaled so
// that a full-scale sine inside a band reads 1 there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "apps/lumio-listen/fft.h"
#include "platform/shared_block.h"

namespace lumio::listen {

inline constexpr int kBandCount = kSharedBandCount;
// The frequencies the bands are named by ("150Hz" .. "18KHz"). Each band
// reaches from the geometric middle to its lower neighbour's to the one to
// its upper neighbour's; the first starts at 20 Hz, the last ends at 22 kHz
// (or at half the sample rate, when that is lower).
inline constexpr std::array<double, kBandCount> kBandCentresHz = {
    150, 400, 600, 800, 1000, 1500, 2000, 2500, 3250, 4000, 5000, 6250, 8000, 10000, 12500, 18000};
inline constexpr double kLowestHz = 20.0;
inline constexpr double kHighestHz = 22000.0;
// A sample this close to full scale counts as clipped.
inline constexpr float kClipLevel = 0.999f;

struct SoundFrame {
    float levelLeft = 0.0f, levelRight = 0.0f; // sums of |sample| over sampleCount samples
    uint32_t sampleCount = 0;
    std::array<float, kBandCount> bandsLeft{}, bandsRight{}; // amplitudes, full scale 1
    float peak = 0.0f;          // the largest |sample| of the hop, either channel
    uint32_t clippedSamples = 0; // samples at or past kClipLevel (before limiting)
};

class SoundAnalyser {
public:
    // Rates from 8 kHz to 384 kHz; others are taken as the nearest of those.
    explicit SoundAnalyser(uint32_t sampleRate);

    uint32_t sampleRate() const { return rate_; }
    std::size_t windowSize() const { return window_.size(); }
    std::size_t hopSize() const { return window_.size() / 2; }
    // The FFT bins of band b: first .. end - 1 (empty when the rate cannot hold the band).
    std::size_t firstBin(int band) const { return bandBins_[static_cast<std::size_t>(band)]; }
    std::size_t endBin(int band) const { return bandBins_[static_cast<std::size_t>(band) + 1]; }

    // Takes `frames` interleaved frames of `channels` channels (one channel
    // feeds both sides; of more, the first two are left and right). Samples
    // are limited to full scale, and what is not a number counts as 0. Answers
    // the frames completed meanwhile, oldest first; the span lives until the
    // next call.
    std::span<const SoundFrame> push(std::span<const float> interleaved, int channels);
    // Silence for `frames` frames (a device that delivers nothing while nothing plays).
    // At most a second of it is analysed: past a window's length every frame is
    // the same zero frame, and a gap of hours must not cost a million transforms.
    std::span<const SoundFrame> pushSilence(std::size_t frames);
    // Forgets everything heard.
    void reset();

private:
    void take(float left, float right);
    void completeHop();

    uint32_t rate_;
    std::vector<float> window_;    // Hann, periodic
    float amplitudeScale_ = 0.0f;  // turns a band's power into the amplitude of a sine
    std::array<std::size_t, kBandCount + 1> bandBins_{};
    Fft fft_;
    std::vector<float> left_, right_; // the last window of samples; the hop being filled is the second half
    std::size_t filled_ = 0;          // samples of the current hop
    SoundFrame current_;
    std::vector<float> spectrumReal_, spectrumImag_;
    std::vector<SoundFrame> completed_;
};

} // namespace lumio::listen
