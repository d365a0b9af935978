#pragma once
// Our own screen-saver framework: the process entry's role dispatch, the saver
// window class and window, the message loop, the default handling of saver
// messages and the Windows 9x password glue. The program supplies the saver
// window procedure and the configuration dialog procedure.
#include <windows.h>

namespace lumio::scr {

inline constexpr const char* kSaverClassName = "WindowsScreenSaverClass";
inline constexpr const char* kFullScreenTitle = "Screen Saver";
inline constexpr const char* kPreviewTitle = "Preview";
inline constexpr int kIconResource = 100;
inline constexpr int kConfigureDialogResource = 2003;

struct ScreenSaverProgram {
    WNDPROC saverProc = nullptr;       // ScreenSaverProc
    DLGPROC configureDialog = nullptr; // ScreenSaverConfigureDialog, on template 2003
};

// Runs one start of the process: decides the role from the command line and
// answers the process exit code (0, -1, or the saver's quit code).
int runScreenSaver(HINSTANCE instance, const char* commandLine, const ScreenSaverProgram& program);

// Default handling of saver messages: in full screen, input (keys, clicks,
// deactivation, mouse movement beyond a few pixels) asks the window to close;
// in a preview everything goes to DefWindowProcA.
LRESULT CALLBACK DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Ends the message loop with this code; the first code posted wins, so a
// failure code is not overwritten by the normal end that follows it.
void postSaverQuit(int code);

bool saverIsPreview();
bool isWindows9x();

// The rectangle of all monitors, where the full-screen window goes.
RECT virtualScreen();

// Windows 9x: true when the screen-saver password is switched on.
bool screenSaverPasswordSet();
// Windows 9x password verifier of "PASSWORD.CPL"; true (allowed) when the
// library or its entry is missing.
bool verifySaverPassword(HWND hwnd);

} // namespace lumio::scr
