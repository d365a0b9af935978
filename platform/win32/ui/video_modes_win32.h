#pragma once
// Windows' display devices and video modes (platform/video_modes.h): device
// settings through EnumDisplaySettingsA and ChangeDisplaySettingsExA, the
// exclusive mode through DirectDraw ("DDRAW.DLL", loaded while in use).
#include "platform/video_modes.h"

namespace lumio::win32 {

// Whatever this process changed is put back if it fails hard: an unhandled
// exception (a crash inside a module) or std::terminate restores the
// desktop's modes before the process goes. Idempotent.
void installVideoModeCrashRestore();

// Puts back every mode this process changed and still holds, from any
// thread, without locks or messages: for the crash path and a forced exit.
void restoreVideoModesNow();

} // namespace lumio::win32
