#pragma once
// The parts of setting the wallpaper on Linux that decide rather than run:
// which desktop this is and what its commands are.
#include <string>
#include <string_view>
#include <vector>

namespace lumio::wallpaper {

enum class Desktop { None, Gnome, Cinnamon, Mate, Xfce, Kde, BareX };

// From XDG_CURRENT_DESKTOP (a ":"-separated list, any case), else
// DESKTOP_SESSION; a session with an X display but neither is a bare X
// session.
Desktop detectDesktop(std::string_view currentDesktop, std::string_view session, bool xDisplay);
const char* desktopName(Desktop desktop);

// "file://" and the path with every byte outside the unreserved ones and "/"
// percent-encoded.
std::string fileUri(std::string_view path);

using Command = std::vector<std::string>;
// The ways to tell that desktop, in order of trial: each alternative is a
// list of commands that must all succeed, except those marked optional
// (a key older versions lack).
struct Alternative {
    std::vector<Command> commands;
    std::vector<bool> optional;
};
std::vector<Alternative> wallpaperAlternatives(Desktop desktop, const std::string& path);
// XFCE keeps one image per monitor and workspace: the commands that set
// each "last-image" of `listing` (what xfconf-query -l answers) to `path`,
// tiled; a listing without any sets the first monitor's.
std::vector<Command> xfceCommands(std::string_view listing, const std::string& path);

} // namespace lumio::wallpaper
