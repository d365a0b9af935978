#pragma once
// The saver itself on Linux: `lumio` with its window options, on SDL2.
namespace lumio::app {

// Arguments after the program name:
//   [--fullscreen | --window-id ID | --root] [--display NAME | FILE.LUM]
int runSaver(int argc, char** argv);

} // namespace lumio::app
