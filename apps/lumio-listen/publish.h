#pragma once
// Writing the analysis into the shared block, field by field as the saver
// reads it (framework/controls.cpp: soundLevel): with automatic gain off,
// "Volume" is (levelLeft + levelRight) / (2 levelScale) and a band is
// (left + right) / (2 bandScale), so a full-scale sine reads 1 in its band
// and about 0.64 as a level; with it on, the saver divides the levels by
// `levelCount` and follows its own envelopes.
#include "apps/lumio-listen/analysis.h"
#include "base/version.h"
#include "platform/shared_block.h"

namespace lumio::listen {

// Capture is under way: the block says a publisher runs (`companionRunning`)
// and carries this program's version as the companion's.
void beginPublishing(SharedBlock block, ProductVersion version);
// One frame of levels and bands, then the frame counter one up. The caller
// signals the new frame (platform/shared_memory.h: signalNewFrame).
void publishFrame(SharedBlock block, const SoundFrame& frame);
// No more sound: `companionRunning` cleared and the levels and bands zeroed,
// so no saver goes on following the last sound heard.
void stopPublishing(SharedBlock block);

// The levels of the block as the saver sees them without automatic gain
// (the meter's view of another publisher's block).
SoundFrame frameFromBlock(SharedBlock block);

} // namespace lumio::listen
