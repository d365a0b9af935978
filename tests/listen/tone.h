#pragma once
// Generated sound for the analyser's tests: interleaved stereo sines.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace lumio::listen {

// `frames` stereo frames of a sine of `hz` at `left` and `right` amplitude.
inline std::vector<float> stereoTone(double hz, float left, float right, std::size_t frames, uint32_t rate) {
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto s = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        out[2 * i] = left * s;
        out[2 * i + 1] = right * s;
    }
    return out;
}

} // namespace lumio::listen
