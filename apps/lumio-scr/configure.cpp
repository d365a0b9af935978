// The configuration entry on dialog template 2003: the frame itself is never
// shown; it opens the settings (or, as setup.exe, the installer) at once.
#include <windows.h>

#include "apps/lumio-scr/pages/sheet.h"
#include "apps/lumio-scr/saver_window.h"
#include "apps/setup/wizard.h"
#include "platform/shared_memory.h"
#include "runtime/command_line.h"

namespace lumio::scr {

namespace {

bool runningAsSetup() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return n > 0 && isSetupRun(std::string_view(path, n));
}

} // namespace

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    if (runningAsSetup()) {
        // The configuration shares the block with running savers; without it
        // there is nothing to configure against.
        if (SharedBlockPtr block = openSharedBlock())
            setup::runSetupWizard(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE)),
                                  GetParent(dlg));
    } else {
        runConfigurationSheet(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE)));
    }
    EndDialog(dlg, 0);
    return TRUE;
}

} // namespace lumio::scr
