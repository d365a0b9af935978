#pragma once
#include <windows.h>

#include <string>

namespace lumio::win32 {

// Starts exactly the program a registered command line names, with the rest as
// its arguments: never through a shell or a search along the path. An unquoted
// command that as a whole names a file is that file (paths with blanks).
// Answers whether a process was started.
bool runProgramCommand(const std::string& command);

// The companion player for a saver window: asked to play, only from a window
// that reaches the bottom of the screen (full screen, never a preview).
bool launchCompanion(HWND window, bool withPlay);

} // namespace lumio::win32
