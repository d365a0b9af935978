#pragma once
// The configuration's file dialogs: "Open Bitmap" with a preview of the
// picture under the cursor, and the plain open or save dialog of one file
// type (settings files, palette files). Both start in the folder last
// confirmed (the Windows folder at first).
#include <windows.h>

#include <string>
#include <string_view>

namespace lumio::scr {

// `path` gives the initial file name (an existing folder opens inside it)
// and takes the chosen path; false when the dialog was cancelled.
bool chooseBitmapFile(HWND owner, std::string& path);
// An open dialog may allow several files: `path` then takes the folder and
// the names as the dialog answers them (SplitFileSelection reads it).
bool chooseFile(HWND owner, std::string& path, std::string_view pattern, bool save);

} // namespace lumio::scr
