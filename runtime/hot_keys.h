#pragma once
// The saver's keys and mouse, independent of any window system: each host
// maps its own key codes onto Key (platform/keys.h) and forwards key presses,
// releases and mouse movements here.
#include <cstdint>

#include "platform/shared_block.h"
#include "platform/keys.h"
#include "runtime/run_state.h"

namespace lumio {

class Beep;
class DisplayRun;

// What the keys ask of the saver window itself.
class SaverWindowActions {
public:
    virtual ~SaverWindowActions() = default;
    // After Delete stopped the run: the window covers the whole virtual
    // screen (no redraw, z-order kept) and is painted black.
    virtual void blankOverScreen() = 0;
    // Delete with no run: invalidate with erase, which starts a new run.
    virtual void invalidateForRestart() = 0;
};

struct KeyContext {
    RunState& state;
    SharedBlock block;                     // may be invalid: the counters then stay untouched
    DisplayRun* run = nullptr;             // the window's run, for Delete
    SaverWindowActions* window = nullptr;
    Beep* beep = nullptr;                  // null: the process's beep
};

// A key press. True when it was a hot key (handled; the saver goes on); false
// for any other key, which has set userInputSeen and goes to the default
// handling (which asks the window to close). `leftShiftDown` tells the
// Shift key's side.
bool handleKeyDown(KeyContext& ctx, Key key, bool leftShiftDown = false);
// A key release. True for Shift and "S" (handled here).
bool handleKeyUp(KeyContext& ctx, Key key);

// A mouse movement at tick `now`; true when it ends the saver (userInputSeen
// is then set). After a video-mode change, the mode switch itself moves the
// mouse in bursts: within 8 s of the window's creation a burst must reach its
// 35th movement, later its 7th.
bool handleMouseMove(RunState& state, uint32_t now);

} // namespace lumio
