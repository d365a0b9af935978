/*
 * Builds wave tables in place: a triangle wave, a smoothing pass, and a roughening that scatters
 * spikes and then smooths them repeatedly.
 */
#include "palette/wave.h"

#include "base/numeric.h"
#include "base/random.h"

namespace lumio {

void BuildTriangleWave(WaveTable table, double step) {
    double value = 0.0;
    for (int32_t& entry : table) {
        entry = ftol(value);
        value += step;
        // With kTriangleStep, entry 512 is exactly 16383; the next sum overshoots and is clamped,
        // so entry 513 repeats the peak before the fall.
        if (value > kWavePeak) {
            value = kWavePeak;
            step = -step;
        } else if (value < -kWavePeak) {
            value = -kWavePeak;
            step = -step;
        }
    }
}

void SmoothWave(WaveTable table) {
    for (int k = 1; k < kWaveTableSize - 1; ++k) table[k] = (table[k - 1] + table[k] + table[k + 1]) / 3;
}

void AddWaveBumps(WaveTable table) {
    const int32_t spikes = rand() % 85 + 32;
    const int32_t passes = rand() % 48 + 48;
    for (int32_t s = 0; s < spikes; ++s) {
        // Centres lie in 32..2015, so p - 1 and p + 1 stay inside the table.
        const int32_t p = rand() % 1984 + 32;
        const int32_t sign = (rand() & 1) ? -1 : 1;
        const int32_t height = sign * (rand() % kWavePeak);
        table[p - 1] = table[p] = table[p + 1] = height;
    }
    for (int32_t m = 0; m < passes; ++m) SmoothWave(table);
}

} // namespace lumio
