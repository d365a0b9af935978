#pragma once
// The configuration program: the property sheet with its five pages.
#include <windows.h>

namespace lumio::scr {

// Opens the sheet over this user's shared block and returns when it closed
// (OK writes the options; Cancel leaves the settings as they were).
void runConfigurationSheet(HINSTANCE instance);

} // namespace lumio::scr
