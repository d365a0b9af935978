#pragma once
#include <windows.h>

#include <string>

namespace lumio::win32 {

// Starts exactly the program a registered command line names (quoted, or up
// to the first blank), with the rest as its arguments: never through a shell,
// a search along the path, or guesses at where a blank ends the program.
// Answers whether a process was started.
bool runProgramCommand(const std::string& command);

// The companion player for a saver window: asked to play, only from a window
// that reaches the bottom of the screen (full screen, never a preview).
bool launchCompanion(HWND window, bool withPlay);

} // namespace lumio::win32
