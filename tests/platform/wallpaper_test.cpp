// The Linux wallpaper's decisions (which desktop, which commands, each path
// one argument, never through a shell), where wallpapers and captures go,
// and the file writes that never replace a numbered picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/posix/wallpaper_posix.h"
#include "platform/wallpaper.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

using namespace wallpaper;

TEST(Wallpaper, TheDesktopFromTheSessionsNames) {
    struct Case {
        const char* current;
        const char* session;
        bool x;
        Desktop want;
    };
    // The current desktop may be a colon-separated list, and the session name decides when it is
    // empty. Bare X is the answer only when both names are empty and X is there: Hyprland with X
    // still gives None, since a named but unknown desktop is not treated as bare.
    const Case cases[] = {
        {"ubuntu:GNOME", "", true, Desktop::Gnome},   {"X-Cinnamon", "", true, Desktop::Cinnamon},
        {"MATE", "", true, Desktop::Mate},            {"XFCE", "", true, Desktop::Xfce},
        {"KDE", "", true, Desktop::Kde},              {"", "plasma", true, Desktop::Kde},
        {"", "", true, Desktop::BareX},               {"", "", false, Desktop::None},
        {"Hyprland", "", true, Desktop::None},        {"sway:wlroots", "sway", false, Desktop::None},
    };
    for (const Case& c : cases) EXPECT_EQ(detectDesktop(c.current, c.session, c.x), c.want) << c.current << "|" << c.session;
}

TEST(Wallpaper, EachPathIsOneArgumentAndQuotedWhereItIsText) {
    // Blanks, both kinds of quotes, a backslash and a semicolon in one path: a slip in quoting
    // would split it, end a literal or start a second command.
    const std::string path = "/home/a b/it's \"x\"\\; rm -rf ~/BACK0001.BMP";
    // Slashes stay, while the blank, the percent sign and the quote become %20, %25 and %22.
    EXPECT_EQ(fileUri("/a b/c%d\"e.BMP"), "file:///a%20b/c%25d%22e.BMP");
    const std::vector<Alternative> gnome = wallpaperAlternatives(Desktop::Gnome, path);
    ASSERT_EQ(gnome.size(), 1u);
    ASSERT_EQ(gnome[0].commands.size(), 3u);
    EXPECT_EQ(gnome[0].commands[1], (Command{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", fileUri(path)}));
    // The optional flags run parallel to the commands, so index 2 speaks of the third command.
    EXPECT_TRUE(gnome[0].optional[2]) << "the dark style's key is newer";
    const std::vector<Alternative> mate = wallpaperAlternatives(Desktop::Mate, path);
    // MATE is given the plain path where GNOME gets a URI.
    EXPECT_EQ(mate[0].commands[1].back(), path);
    const std::vector<Alternative> bare = wallpaperAlternatives(Desktop::BareX, path);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0].commands[0], (Command{"feh", "--no-fehbg", "--bg-tile", path}));
    // Plasma's script holds the path as a string literal: its quotes and
    // backslashes cannot end it.
    const std::vector<Alternative> kde = wallpaperAlternatives(Desktop::Kde, path);
    const std::string& script = kde.back().commands[0].back();
    const std::string literal = "\"" + fileUri(path) + "\"";
    EXPECT_NE(script.find(literal), std::string::npos) << script;
    // Percent-encoding is what keeps the script's literal whole: no character that could close or
    // escape it is left in the URI.
    EXPECT_EQ(fileUri(path).find_first_of("\"\\' "), std::string::npos);
}

TEST(Wallpaper, XfceSetsEveryMonitorsImage) {
    // Only the two last-image properties count; color-style is skipped. Each yields two commands,
    // the image and then its style, so four in all, with the second monitor's at indexes 2 and 3.
    const std::string listing =
        "/backdrop/screen0/monitor0/workspace0/last-image\n/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
        "/backdrop/screen0/monitor0/workspace0/color-style\n";
    const std::vector<Command> set = xfceCommands(listing, "/p/BACK0001.BMP");
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[2][4], "/backdrop/screen0/monitorHDMI-1/workspace0/last-image");
    EXPECT_EQ(set[2].back(), "/p/BACK0001.BMP");
    EXPECT_EQ(set[3][4], "/backdrop/screen0/monitorHDMI-1/workspace0/image-style");
    EXPECT_EQ(xfceCommands("", "/p/x.BMP").size(), 2u) << "nothing listed: the first monitor's";
}

// Environment variables set for one test and put back after it.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer and must outlive the object,
    // as the literals here do; the old value is copied because setenv may invalidate what getenv
    // returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set, which differs from set to an empty text and is put back
    // differently.
    std::optional<std::string> old_;
};

TEST(Wallpaper, ThePicturesFolderAsTheUserNamedIt) {
    TempFolder tmp;
    // setenv copies the value, so the temporary path may go at the end of the statement.
    ScopedEnv home("HOME", tmp.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", tmp.path("config").c_str());
    // Must be unset, or a value from the tester's own session would win over the file written
    // below.
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    // Without a user-dirs file the folder falls back to Pictures under HOME.
    EXPECT_EQ(defaultPictureFolder(), tmp.path("Pictures"));
    ASSERT_TRUE(createFolders(tmp.path("config")));
    ASSERT_TRUE(writeFileAtomic(tmp.path("config/user-dirs.dirs"),
                                "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // The file's $HOME is expanded, and its comment and the desktop entry are passed over.
    EXPECT_EQ(defaultPictureFolder(), tmp.path("Bilder"));
    EXPECT_EQ(wallpaperFolder(), tmp.path("Bilder"));
    EXPECT_EQ(defaultCaptureFolder(""), tmp.path("Bilder/Lumio"));
    // The environment wins over the file. This object is destroyed before the earlier one for the
    // same variable, so the value from before the test is restored last.
    ScopedEnv named("XDG_PICTURES_DIR", "/srv/pictures");
    EXPECT_EQ(defaultPictureFolder(), "/srv/pictures");
}

TEST(NewFiles, AreNeverWrittenOverAnother) {
    TempFolder tmp;
    const std::string path = tmp.path("LUM-0001.BMP");
    EXPECT_TRUE(writeNewFileAtomic(path, "first"));
    // Clears any earlier failure, so the error read below is surely from the second write.
    clearFileFailure();
    EXPECT_FALSE(writeNewFileAtomic(path, "second"));
    EXPECT_EQ(lastFileFailure().error, FileError::Exists);
    EXPECT_EQ(readFile(path), "first");
    // Nothing else was left in the folder.
    int files = 0;
    // A temporary file left by the refused write would match the pattern and be counted.
    for (const std::string& f : findFiles(tmp.path(), "*")) files += !f.empty();
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace lumio
