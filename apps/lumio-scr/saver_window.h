#pragma once
// The program's side of the screen-saver framework: the saver window procedure
// and the configuration entry.
#include <windows.h>

namespace lumio::scr {

LRESULT CALLBACK ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Records a failure as the "Exception" value of the settings key.
void writeException(const char* text);

} // namespace lumio::scr
