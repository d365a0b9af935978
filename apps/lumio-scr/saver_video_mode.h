#pragma once
// The saver window's video mode: the stored mode is taken at the first erase
// of a full-screen saver, and the desktop's comes back however the run ends:
// the display loop's end, the blank timeout, the window's destruction, a
// forced exit, a crash.
#include <windows.h>

namespace lumio::scr {

// Posted by the display thread when its run ends with the mode still changed;
// the window's own thread puts the desktop's mode back.
inline constexpr UINT kLeaveVideoModeMessage = WM_APP + 7;

// False when called from inside its own switch (which makes the window erase
// again): that erase only paints black.
bool enterSaverVideoMode(HWND window);
// On the window's thread; does nothing when nothing is changed.
void leaveSaverVideoMode(HWND window);

} // namespace lumio::scr
