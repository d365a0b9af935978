#pragma once
// The saver's command line: where it draws, what it shows, and the options
// XScreenSaver and its settings dialog pass to every program they run.
#include <cstdint>
#include <optional>
#include <string>

#include "apps/lumio/host/sdl_screen.h"

namespace lumio {

struct SaverArgs {
    ScreenMode mode = ScreenMode::Window;
    uint64_t windowId = 0;      // ScreenMode::Foreign; 0 there means the root window
    std::string display;        // --display NAME
    std::string file;           // FILE.LUM
    bool showFrameRate = false; // --fps: the frame-rate read-out from the start
    // --delay MICROSECONDS: the pause between frames, instead of the "Speed"
    // option's, as the run's animation delay.
    std::optional<uint32_t> animationDelay;
};

// Parses the arguments after the program name (and after the XScreenSaver
// window handed over in the environment, `handedWindow`, null when unset).
// Every option takes one dash or two; a value follows as the next word or
// after "=". A window id wins over --root, as in XScreenSaver's own
// programs: its settings dialog appends --window-id to the command line it
// was given. Answers true, or false with a one-line `error`.
bool parseSaverArgs(int argc, const char* const* argv, const char* handedWindow, SaverArgs& args,
                    std::string& error);

// The animation delay whose pause between frames is nearest `micros` on
// average (the run pauses 10 ms in d of 16 frames below 16, 10 d - 150 ms from 16).
uint32_t animationDelayForMicros(uint32_t micros);

} // namespace lumio
