// What the publisher writes is what the saver's sound sources read.
#include <gtest/gtest.h>

#include <numbers>

#include "apps/lumio-listen/publish.h"
#include "tests/framework/evaluator_fixture.h"
#include "tests/listen/tone.h"

namespace lumio::listen {
namespace {

// Runs a tone through the real analyser and writes its last frame to the fixture's block, so the
// tests cover the path from samples to the saver's levels. Four windows of sound are fed so that
// the last one holds nothing but the tone. An ASSERT failing in the helper leaves only the helper,
// not the test that called it.
class Publishing : public EvaluatorTest {
protected:
    // The steady frame of a tone, published.
    void publishTone(double hz, float left, float right) {
        SoundAnalyser a(48000);
        const auto frames = a.push(stereoTone(hz, left, right, a.windowSize() * 4, 48000), 2);
        ASSERT_FALSE(frames.empty());
        beginPublishing(block, ProductVersion{2000, 1101});
        publishFrame(block, frames.back());
    }
};

TEST_F(Publishing, TheSaverReadsTheToneInItsBandWithoutAutomaticGain) {
    block.setModulesSoundEnabled(1);
    // Automatic gain would rescale the levels, and the numbers below are the plain amplitudes.
    block.setAutoGain(0);
    publishTone(2500, 1.0f, 0.5f);
    EXPECT_EQ(block.companionRunning(), 1);
    EXPECT_EQ(block.companionVersionMajor(), 2000);
    EXPECT_EQ(block.companionVersionMinor(), 1101);
    EXPECT_TRUE(isLiveSource(kSourceVolume));
    // "2.5KHz" hears the mean of the two sides' amplitudes.
    const int band = kSourceFirstBand + 7;
    // The sides were given 1.0 and 0.5, whose mean is 0.75.
    EXPECT_NEAR(soundLevel(band), 0.75f, 0.03f);
    for (int other = kSourceFirstBand; other < kSourceFirstBand + kBandCount; ++other) {
        if (other != band) {
            EXPECT_LT(soundLevel(other), 0.01f) << sourceName(other);
        }
    }
    // The side and volume sources give mean absolute samples, not amplitudes. For a sine that is
    // 2/pi, about 0.637: left 0.637, right 0.318 and volume 0.477.
    const float mean = 2.0f / std::numbers::pi_v<float>;
    EXPECT_NEAR(soundLevel(kSourceLeft), mean, 0.01f);
    EXPECT_NEAR(soundLevel(kSourceRight), 0.5f * mean, 0.01f);
    EXPECT_NEAR(soundLevel(kSourceVolume), 0.75f * mean, 0.01f);
}

TEST_F(Publishing, EachFrameCountsAndTheBlockReadsBackAsPublished) {
    publishTone(400, 0.6f, 0.6f);
    // The tone has already been counted, so the test looks at the step of one and not at the
    // total.
    const uint32_t counted = block.newFrameCounter();
    SoundFrame f;
    f.sampleCount = 10;
    f.levelLeft = 2.0f;
    f.levelRight = 4.0f;
    f.bandsLeft[3] = 0.5f;
    f.bandsRight[3] = 0.25f;
    publishFrame(block, f);
    EXPECT_EQ(block.newFrameCounter(), counted + 1);
    const SoundFrame back = frameFromBlock(block);
    // Level per sample is what must survive the block: 2 / 10 is 0.2 and 4 / 10 is 0.4. The sum
    // and the sample count are not compared on their own.
    EXPECT_FLOAT_EQ(back.levelLeft / static_cast<float>(back.sampleCount), 0.2f);
    EXPECT_FLOAT_EQ(back.levelRight / static_cast<float>(back.sampleCount), 0.4f);
    EXPECT_FLOAT_EQ(back.bandsLeft[3], 0.5f);
    EXPECT_FLOAT_EQ(back.bandsRight[3], 0.25f);
}

TEST_F(Publishing, StoppingLeavesNoSoundBehind) {
    block.setModulesSoundEnabled(1);
    block.setAutoGain(0);
    publishTone(8000, 0.9f, 0.9f);
    // Shows that the band was loud before the stop; otherwise the zeros below would prove nothing.
    ASSERT_GT(soundLevel(kSourceFirstBand + 12), 0.5f);
    stopPublishing(block);
    EXPECT_EQ(block.companionRunning(), 0);
    EXPECT_FALSE(isLiveSource(kSourceFirstBand + 12));
    // A module's start still evaluates its sound sources once: they read 0.
    EXPECT_EQ(soundLevel(kSourceFirstBand + 12), 0.0f);
    EXPECT_EQ(soundLevel(kSourceVolume), 0.0f);
    // A saver that joined while nobody published sees the next frame's publisher.
    publishFrame(block, SoundFrame{});
    // Publishing a frame marks the publisher as running by itself, without another beginPublishing
    // after the stop.
    EXPECT_EQ(block.companionRunning(), 1);
}

} // namespace
} // namespace lumio::listen
