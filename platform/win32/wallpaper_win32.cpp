// The wallpaper on Windows: pictures in the Windows directory, shown tiled
// through "TileWallPaper" and SPI_SETDESKWALLPAPER.
#include <windows.h>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "platform/wallpaper.h"

namespace lumio {

namespace {

constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";
constexpr std::string_view kTileValue = "TileWallPaper";

} // namespace

std::string wallpaperFolder() { return defaultPictureFolder(); }

WallpaperAnswer setDesktopWallpaper(const std::string& path) {
    // "1", keeping the value's type where it exists (a number stays a number).
    SettingsStore& store = systemSettingsStore();
    RegValue old;
    const bool present = store.getValue(RegRoot::CurrentUser, kDesktopKey, kTileValue, old) == kRegOk;
    if (present && (old.type == kRegDword || old.type == kRegBinary) && old.data.size() == 4)
        store.writeInt32(RegRoot::CurrentUser, kDesktopKey, kTileValue, old.type, 1);
    else
        store.writeString(RegRoot::CurrentUser, kDesktopKey, kTileValue, "1");
    WallpaperAnswer answer;
    answer.set = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(path.c_str()),
                                       SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
    if (!answer.set) answer.why = "Windows did not take it as the wallpaper";
    return answer;
}

} // namespace lumio
