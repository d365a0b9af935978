#pragma once
// The Random module (kind 22) and the hand-over of a Sequencer display to it.
#include <cstdint>

#include "framework/module.h"
#include "framework/module_kit.h"

namespace lumio {

// "Actv/Svd/Snd": what the Random module plays.
inline constexpr int32_t kRandomActive = 0;    // combinations of the display's own modules
inline constexpr int32_t kRandomSaved = 1;     // the display files of the settings folder
inline constexpr int32_t kRandomSound = 2;     // those that use sound while the companion plays
inline constexpr int32_t kRandomSequencer = 3; // the items of the display's sequencer list

// The control slots: the control table, the switch and the tests name them from here.
namespace random_slot {
enum : int {
    kMode = 0, kMaximum = 1, kRandomControls = 3, kClearScreen = 4, kRandomOrder = 5, kDuration = kDurationSlot,
    kStrength = kStrengthSlot,
};
} // namespace random_slot

// "DurationMod": every control named "Duration" (value and range ends) grows
// by `add` seconds, raised to the control's minimum when it falls below.
void addDurationMod(ModuleContext& m, int32_t add);

// A display holding a Sequencer is played by a Random module in sequencer
// mode: adds one, sets it in use and releases the Sequencer (the list itself
// stays with the display).
void HandOverSequencer(ModuleLists& lists);

} // namespace lumio
