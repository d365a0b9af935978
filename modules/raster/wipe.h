#pragma once
// The Wipe module's control slots and private record, visible so that tests
// name the same slots and can watch the pacing and the steps; the module
// itself is reached through kWipeOperations.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module.h"
#include "framework/module_kit.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace wipe_slot {
enum : int {
    kType = 0, kXStep = 1, kYStep = 2, kSpeed = 3, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace wipe_slot

// The wipe types ("Type").
inline constexpr int32_t kWipeLeftToRight = 0, kWipeRightToLeft = 1, kWipeDiagonal = 2, kWipeRandomBlocks = 3;

// Random blocks: both steps are raised to at least this, and the grid has at
// most so many columns and rows.
inline constexpr int32_t kWipeMinBlockStep = 15;
inline constexpr int32_t kWipeMaxBlockColumns = 159;
inline constexpr int32_t kWipeMaxBlockRows = 139;
// The shapes are defined on an area this much wider and taller than the frame.
inline constexpr int32_t kWipeAreaMargin = 6;

// One block of the random-blocks wipe: its column and row in the grid.
struct WipeBlock {
    uint8_t column = 0, row = 0;
};
static_assert(kWipeMaxBlockColumns <= 256 && kWipeMaxBlockRows <= 256, "a block's place fits its bytes");
// The grid, held in allocate so a wipe allocates nothing: column c, row r at c x rows + r.
using WipeBlockOrder = std::array<WipeBlock, std::size_t{kWipeMaxBlockColumns} * kWipeMaxBlockRows>;

struct WipeState final : ModuleState {
    int32_t wipeWidth = 0, wipeHeight = 0; // the area the shapes are defined on: the frame size + 6
    int32_t wipeType = 0;                  // "Type" 0..3
    int32_t xStep = 0, yStep = 0;          // band step and block size
    int32_t speed = 0;                     // pacing
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    uint32_t paceCount = 0;                // shapes drawn, for the pacing (kept across wipes)
    uint32_t nextWipe = 0;                 // tick at which the next wipe starts
    std::unique_ptr<WipeBlockOrder> blocks;
};

// The pause after a shape: at "Speed" 32 and above 10 x speed - 300 ms after
// every shape; below, 10 ms on `speed` of every 32 shapes (by the count of
// shapes drawn before this one).
uint32_t wipePauseMs(int32_t speed, uint32_t paceCount);

} // namespace lumio
