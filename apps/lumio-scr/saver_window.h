#pragma once
// The program's side of the screen-saver framework: the saver window procedure
// and the configuration entry.
#include <windows.h>

namespace lumio::scr {

LRESULT CALLBACK ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

} // namespace lumio::scr
