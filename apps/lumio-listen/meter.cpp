/*
 * Turns a frame's sums into levels in 0..1, and those into either a picture of bars or one plain
 * line. Nothing is kept between calls, so the caller decides when a picture may replace the last.
 * The picture must have exactly `kMeterLines` lines, because the redraw moves up by that many.
 */
#include "apps/lumio-listen/meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/controls.h"

namespace lumio::listen {

namespace {

constexpr int kBarWidth = 40;
constexpr double kFloorDb = -60.0;

// Level 0 has no logarithm; -999 lies far below the floor and draws an empty bar.
double decibels(float level) { return level > 0.0f ? 20.0 * std::log10(static_cast<double>(level)) : -999.0; }

void appendBar(std::string& out, std::string_view name, float level) {
    const double db = decibels(level);
    // A level of 0.1 is -20 dB, two thirds of the scale, so 27 of 40 places are filled. The clamp
    // keeps both counts below from going negative.
    const int filled = static_cast<int>(std::lround(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0) * kBarWidth));
    char head[16];
    // The precision bounds the read, as a string_view need not end in a null.
    std::snprintf(head, sizeof head, "%8.*s ", static_cast<int>(name.size()), name.data());
    out += head;
    out.append(static_cast<std::size_t>(filled), '#');
    out.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    char tail[24];
    if (db <= kFloorDb)
        std::snprintf(tail, sizeof tail, "   < -60 dB");
    else
        std::snprintf(tail, sizeof tail, " %6.1f dB", db);
    out += tail;
    // Clears what a longer line of the last picture left.
    out += "\x1b[K\n";
}

} // namespace

MeterReading meterReading(const SoundFrame& frame) {
    // A frame without samples divides by 1 instead of 0. The bands are amplitudes already and need
    // no division.
    MeterReading r;
    const float count = frame.sampleCount > 0 ? static_cast<float>(frame.sampleCount) : 1.0f;
    r.left = frame.levelLeft / count;
    r.right = frame.levelRight / count;
    for (std::size_t b = 0; b < r.bands.size(); ++b) r.bands[b] = 0.5f * (frame.bandsLeft[b] + frame.bandsRight[b]);
    return r;
}

std::string meterScreen(const MeterReading& reading, bool redraw) {
    std::string out;
    if (redraw) out += "\x1b[" + std::to_string(kMeterLines) + "A\r";
    appendBar(out, "Left", reading.left);
    appendBar(out, "Right", reading.right);
    for (int b = 0; b < kBandCount; ++b)
        appendBar(out, sourceName(kSourceFirstBand + b), reading.bands[static_cast<std::size_t>(b)]);
    return out;
}

std::string meterLine(const MeterReading& reading) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "left %.3f right %.3f bands", static_cast<double>(reading.left),
                  static_cast<double>(reading.right));
    std::string out = buffer;
    for (const float band : reading.bands) {
        std::snprintf(buffer, sizeof buffer, " %.3f", static_cast<double>(band));
        out += buffer;
    }
    out += '\n';
    return out;
}

} // namespace lumio::listen
