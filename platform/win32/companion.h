#pragma once
#include <windows.h>

namespace lumio::win32 {

// Starts the companion player registered as the default value of
// HKEY_LOCAL_MACHINE\Software\AuralisPro. With withPlay it is asked to play
// (" /PPLAY"), and only from a saver whose window reaches the bottom of the
// screen, so previews never start it. Answers whether a process was started.
bool launchCompanion(HWND window, bool withPlay);

} // namespace lumio::win32
