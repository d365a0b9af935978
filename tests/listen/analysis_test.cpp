// The publisher's analysis: tones land in their bands, levels are mean
// absolute samples, and nothing a device delivers leaves 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "apps/lumio-listen/analysis.h"
#include "tests/listen/tone.h"

namespace lumio::listen {
namespace {

// The last frame after a few windows of steady sound.
SoundFrame steady(SoundAnalyser& a, const std::vector<float>& interleaved, int channels = 2) {
    const auto frames = a.push(interleaved, channels);
    EXPECT_FALSE(frames.empty());
    return frames.empty() ? SoundFrame{} : frames.back();
}

TEST(SoundAnalyser, EachBandHearsItsOwnToneAndNoOther) {
    for (const uint32_t rate : {44100u, 48000u, 96000u}) {
        SoundAnalyser a(rate);
        for (int band = 0; band < kBandCount; ++band) {
            a.reset();
            const double hz = kBandCentresHz[static_cast<std::size_t>(band)];
            const SoundFrame f = steady(a, stereoTone(hz, 0.5f, 0.5f, a.windowSize() * 4, rate));
            for (int other = 0; other < kBandCount; ++other) {
                const float left = f.bandsLeft[static_cast<std::size_t>(other)];
                const float right = f.bandsRight[static_cast<std::size_t>(other)];
                if (other == band) {
                    EXPECT_NEAR(left, 0.5f, 0.02f) << rate << " Hz rate, band " << band;
                    EXPECT_NEAR(right, 0.5f, 0.02f) << rate << " Hz rate, band " << band;
                } else {
                    EXPECT_LT(left, 0.01f) << rate << " Hz rate, tone of band " << band << " in band " << other;
                    EXPECT_LT(right, 0.01f) << rate << " Hz rate, tone of band " << band << " in band " << other;
                }
            }
        }
    }
}

TEST(SoundAnalyser, LeftAndRightAreHeardApart) {
    SoundAnalyser a(48000);
    const SoundFrame f = steady(a, stereoTone(1000, 0.8f, 0.0f, a.windowSize() * 4, 48000));
    EXPECT_NEAR(f.bandsLeft[4], 0.8f, 0.03f);
    EXPECT_LT(f.bandsRight[4], 1e-4f);
    // A sine's mean absolute value is 2/pi of its amplitude.
    EXPECT_NEAR(f.levelLeft / static_cast<float>(f.sampleCount), 0.8f * 2.0f / std::numbers::pi_v<float>, 0.01f);
    EXPECT_FLOAT_EQ(f.levelRight, 0.0f);
}

TEST(SoundAnalyser, OneFramePerHopWithTheHopsSamples) {
    SoundAnalyser a(48000);
    EXPECT_EQ(a.windowSize(), 2048u);
    EXPECT_EQ(a.hopSize(), 1024u);
    // Fed in pieces that do not line up with the hops.
    std::size_t frames = 0;
    const std::vector<float> piece = stereoTone(440, 0.3f, 0.3f, 700, 48000);
    for (int i = 0; i < 10; ++i) {
        for (const SoundFrame& f : a.push(piece, 2)) {
            EXPECT_EQ(f.sampleCount, 1024u);
            ++frames;
        }
    }
    EXPECT_EQ(frames, 7000u / 1024u);
}

TEST(SoundAnalyser, SilenceIsZeroEverywhere) {
    SoundAnalyser a(48000);
    a.push(stereoTone(2000, 0.9f, 0.9f, 8192, 48000), 2);
    // Two windows of silence clear what the tone left in the window.
    const auto frames = a.pushSilence(a.windowSize() * 2);
    ASSERT_FALSE(frames.empty());
    const SoundFrame& f = frames.back();
    EXPECT_EQ(f.levelLeft, 0.0f);
    EXPECT_EQ(f.levelRight, 0.0f);
    EXPECT_EQ(f.peak, 0.0f);
    for (int b = 0; b < kBandCount; ++b) {
        EXPECT_EQ(f.bandsLeft[static_cast<std::size_t>(b)], 0.0f) << b;
        EXPECT_EQ(f.bandsRight[static_cast<std::size_t>(b)], 0.0f) << b;
    }
}

TEST(SoundAnalyser, ALongGapOfSilenceIsAnalysedAsOneSecond) {
    SoundAnalyser a(48000);
    // A day without packets: a second's frames, not 84 million of them.
    const auto frames = a.pushSilence(std::size_t{48000} * 86400);
    EXPECT_EQ(frames.size(), 48000u / a.hopSize());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().peak, 0.0f);
}

TEST(SoundAnalyser, WhatADeviceMayDeliverStaysWithinFullScale) {
    SoundAnalyser a(48000);
    // A float stream turned up past full scale, and samples that are no numbers.
    std::vector<float> loud = stereoTone(1000, 3.0f, 3.0f, a.windowSize() * 4, 48000);
    loud[100] = std::numeric_limits<float>::quiet_NaN();
    loud[101] = std::numeric_limits<float>::infinity();
    const SoundFrame f = steady(a, loud);
    EXPECT_GT(f.clippedSamples, 100u);
    EXPECT_LE(f.peak, 1.0f);
    EXPECT_LE(f.levelLeft, static_cast<float>(f.sampleCount));
    for (int b = 0; b < kBandCount; ++b) {
        EXPECT_TRUE(std::isfinite(f.bandsLeft[static_cast<std::size_t>(b)]));
        // A full-scale square wave's fundamental is 4/pi; nothing louder.
        EXPECT_LE(f.bandsLeft[static_cast<std::size_t>(b)], 1.3f);
    }
    // A quiet tone does not clip.
    a.reset();
    EXPECT_EQ(steady(a, stereoTone(1000, 0.5f, 0.5f, a.windowSize() * 4, 48000)).clippedSamples, 0u);
}

TEST(SoundAnalyser, MonoFeedsBothSidesAndExtraChannelsAreLeftOut) {
    SoundAnalyser a(48000);
    const std::vector<float> stereo = stereoTone(600, 0.4f, 0.4f, a.windowSize() * 4, 48000);
    std::vector<float> mono, six;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        mono.push_back(stereo[i]);
        for (int c = 0; c < 6; ++c) six.push_back(c < 2 ? stereo[i] : 0.9f);
    }
    const SoundFrame m = steady(a, mono, 1);
    EXPECT_NEAR(m.bandsLeft[2], 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(m.bandsLeft[2], m.bandsRight[2]);
    a.reset();
    const SoundFrame s = steady(a, six, 6);
    EXPECT_NEAR(s.bandsRight[2], 0.4f, 0.02f);
    EXPECT_EQ(s.clippedSamples, 0u);
    EXPECT_TRUE(a.push(stereo, 0).empty());
}

TEST(SoundAnalyser, BandsCoverTheSpectrumWithoutGapsUpToWhatTheRateHolds) {
    for (const uint32_t rate : {8000u, 22050u, 44100u, 48000u, 192000u}) {
        SoundAnalyser a(rate);
        for (int b = 0; b + 1 < kBandCount; ++b) EXPECT_EQ(a.endBin(b), a.firstBin(b + 1)) << rate << " band " << b;
        EXPECT_GE(a.firstBin(0), 1u) << "no DC";
        EXPECT_LE(a.endBin(kBandCount - 1), a.windowSize() / 2);
        // Where the rate holds a band, it has bins of its own.
        for (int b = 0; b < kBandCount; ++b) {
            if (kBandCentresHz[static_cast<std::size_t>(b)] * 1.2 < rate / 2.0) {
                EXPECT_LT(a.firstBin(b), a.endBin(b)) << rate << " band " << b;
            }
        }
    }
}

} // namespace
} // namespace lumio::listen
