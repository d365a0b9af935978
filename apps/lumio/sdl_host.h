#pragma once
// The saver itself on Linux: `lumio` with its window options, on SDL2.
namespace lumio::app {

// Arguments after the program name, as parseSaverArgs takes them (`lumio
// --help` lists them).
int runSaver(int argc, char** argv);

} // namespace lumio::app
