#pragma once
#include <windows.h>

namespace lumio::setup {

// The setup wizard of LUMIO.SCR run as Setup.EXE: five pages from the
// folder to the finished installation. A cancel at any page leaves nothing
// behind; an installation that fails is rolled back and says why.
void runSetupWizard(HINSTANCE instance, HWND owner);

} // namespace lumio::setup
