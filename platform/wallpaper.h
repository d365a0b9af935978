#pragma once
// The desktop's wallpaper: where the saver writes its wallpaper pictures and
// how the desktop is told to show one, tiled.
#include <string>

namespace lumio {

// Where wallpaper pictures go: the Windows directory on Windows, the user's
// pictures folder on Linux.
std::string wallpaperFolder();

struct WallpaperAnswer {
    bool set = false;
    // Why not, in plain words (empty when it was set).
    std::string why;
};

// Makes the picture file at `path` the desktop's tiled wallpaper through the
// system's own means: Windows' "TileWallPaper" and SPI_SETDESKWALLPAPER; on
// Linux the command of the desktop that runs (GNOME, Cinnamon and MATE
// through gsettings, XFCE through xfconf-query, KDE Plasma through
// plasma-apply-wallpaperimage, a bare X session through feh or nitrogen),
// each run as a program with its arguments, never through a shell. The file
// is left where it is whatever the answer.
WallpaperAnswer setDesktopWallpaper(const std::string& path);

} // namespace lumio
