#include "apps/lumio-listen/publish.h"

namespace lumio::listen {

namespace {

// Every frame sums `sampleCount` samples of at most full scale, and the
// bands are amplitudes: these divisors put both into 0..1.
void writeLevels(SharedBlock block, const SoundFrame& frame) {
    const uint32_t count = frame.sampleCount > 0 ? frame.sampleCount : 1;
    block.setLevelLeft(frame.levelLeft);
    block.setLevelRight(frame.levelRight);
    block.setLevelScale(static_cast<float>(count));
    block.setLevelCount(count);
    block.setBandScale(1.0f);
    for (int b = 0; b < kBandCount; ++b) {
        block.setBandLeft(b, frame.bandsLeft[static_cast<std::size_t>(b)]);
        block.setBandRight(b, frame.bandsRight[static_cast<std::size_t>(b)]);
    }
}

} // namespace

void beginPublishing(SharedBlock block, ProductVersion version) {
    if (!block.valid()) return;
    block.setCompanionVersionMajor(static_cast<uint16_t>(version.major));
    block.setCompanionVersionMinor(static_cast<uint16_t>(version.minor));
    block.setCompanionRunning(1);
}

void publishFrame(SharedBlock block, const SoundFrame& frame) {
    if (!block.valid()) return;
    writeLevels(block, frame);
    // A saver that found the block without a publisher (or one that
    // stopped) sees this one from the next frame on.
    if (block.companionRunning() == 0) block.setCompanionRunning(1);
    block.setNewFrameCounter(block.newFrameCounter() + 1);
}

void stopPublishing(SharedBlock block) {
    if (!block.valid()) return;
    block.setCompanionRunning(0);
    writeLevels(block, SoundFrame{});
}

SoundFrame frameFromBlock(SharedBlock block) {
    SoundFrame f;
    if (!block.valid()) return f;
    const float levelScale = block.levelScale(), bandScale = block.bandScale();
    // One "sample" whose level is the block's level as the saver reads it.
    f.sampleCount = 1;
    f.levelLeft = levelScale > 0.0f ? block.levelLeft() / levelScale : 0.0f;
    f.levelRight = levelScale > 0.0f ? block.levelRight() / levelScale : 0.0f;
    for (int b = 0; b < kBandCount; ++b) {
        f.bandsLeft[static_cast<std::size_t>(b)] = bandScale > 0.0f ? block.bandLeft(b) / bandScale : 0.0f;
        f.bandsRight[static_cast<std::size_t>(b)] = bandScale > 0.0f ? block.bandRight(b) / bandScale : 0.0f;
    }
    return f;
}

} // namespace lumio::listen
