/*
 * Holds the command-line help as fixed texts, one for each topic, and prints the one asked for. A
 * caller first has helpTopicFor turn a command word into a topic, then passes that topic to
 * printHelp with the stream to write to. The exit-code table is kept apart from the texts and
 * added after whichever was chosen, with its numbers taken from the shared constants. Sizes,
 * defaults and ranges inside the texts are typed by hand, so they have to be changed here whenever
 * the behaviour they describe changes.
 */
#include "apps/lumio/help.h"

#include "apps/lumio/exit_codes.h"

namespace lumio::app {

namespace {

// The adjacent literals join into one string, so each line needs its own \n or it runs into the
// next. This is also the text printHelp falls back to for a topic it does not single out. A
// command added to the list under "Other commands" needs a word in helpTopicFor too, if it is to
// have help of its own.
constexpr const char* kSaverHelp =
    "usage: lumio [OPTION]... [FILE.LUM]\n"
    "The Iridescent Screen Saver: the active display in a window of its own, unless told otherwise.\n"
    "\n"
    "Where it draws (one of):\n"
    "  --window           a window of its own, 800x600, resizable (the default; a resize restarts the run)\n"
    "  --fullscreen       over every monitor; a key that is no hot key, a click or a mouse movement ends it\n"
    "  --root             inside the window named by XSCREENSAVER_WINDOW, else the root window\n"
    "  --window-id ID     inside the X window ID (decimal or 0x...); wins over --root, as XScreenSaver's\n"
    "                     settings preview appends it\n"
    "                     (without any of these, XSCREENSAVER_WINDOW in the environment means --root)\n"
    "What it shows:\n"
    "  --display NAME     the saved display NAME (default: the one \"Active\" names; `lumio list` names them)\n"
    "  FILE.LUM           try out a display file as \"Testing Current Settings\"; \"Active\" comes back at the end\n"
    "How:\n"
    "  --fps              show the frame rate from the start (default: off; Esc switches it)\n"
    "  --delay MICROSECONDS\n"
    "                     the pause between frames (default: the \"Speed\" option, 0 unless set)\n"
    "  --install, --visual VISUAL\n"
    "                     accepted from XScreenSaver and ignored: lumio keeps the visual of the window it\n"
    "                     draws into and makes a colormap of its own where that visual needs one\n"
    "Every option takes one dash or two (-root, --root); a value follows as the next word or after '='.\n"
    "\n"
    "Hot keys (in a window and in full screen; they never end the run):\n"
    "  Tab       random playback on or off        Esc       frame-rate read-out on or off\n"
    "  T         the display's name on or off     I         track information on or off\n"
    "  F1        save the running display as \"Capture #N\"\n"
    "  F2        restart the display's modules    F3        keep the colours on screen as a custom palette\n"
    "  F4        a new palette generation now     F8        reverse the palette's direction\n"
    "  F5        pause or resume drawing and the palette together\n"
    "  F6        pause or resume drawing          F7        pause or resume the palette\n"
    "  F9        ignore the mouse or not          F11, F12  lower, raise the step level (1..20)\n"
    "  keypad +  slower (a longer pause)          keypad -  faster\n"
    "  S         capture frames while held        W         the frame as the wallpaper\n"
    "  Delete    stop the display and blank the screen; again: start it anew\n"
    "  arrows, 0..9  handed to sound publishers and plug-ins through the shared block\n"
    "  Shift     show the controls' ranges while held (left Shift: the whole range)\n"
    "\n"
    "Other commands:\n"
    "  lumio render ...   frames of a display to PNG files or an animated GIF, without a screen\n"
    "  lumio list         the saved displays; * marks the active one\n"
    "  lumio settings     the configuration pages with a live preview of the display being edited\n"
    "  lumio help [COMMAND], lumio COMMAND --help, lumio --version\n"
    "\n"
    "Environment: XSCREENSAVER_WINDOW (the window to draw into), LUMIO_PRESENT=surface|gl|auto (how frames\n"
    "reach the screen).\n"
    "Files: the settings in $XDG_CONFIG_HOME/lumio/settings.reg (~/.config/lumio/settings.reg); the displays\n"
    "(*.LUM) in $XDG_DATA_HOME/lumio/Saved (~/.local/share/lumio/Saved) and the plug-ins in\n"
    "$XDG_DATA_HOME/lumio/PlugIns, unless the settings name other folders (\"LumioSav\", \"PlugInDir\").\n";

// The frame rules in this text work together: with --frames 100 and --every 30 it promises frames
// 1, 31, 61 and 91, and a GIF that shows each of them for 30 x 20 = 600 ms.
constexpr const char* kRenderHelp =
    "usage: lumio render [OPTION]... --out DIR | --gif FILE\n"
    "Plays a display in virtual time (20 ms a frame) without a screen or sound, and writes its frames;\n"
    "the same display, size and seed give the same frames on every machine.\n"
    "\n"
    "  --display NAME|FILE  a saved display, or a display file (tried out as \"Testing Current Settings\")\n"
    "                     (default: the active display)\n"
    "  --size WxH         the frame size, each side 1..16384 (default: 640x480)\n"
    "  --frames N         frames to play, 1 or more (default: 100)\n"
    "  --every K          write every K-th frame: 1, K+1, 2K+1, ... (default: 1)\n"
    "  --seed S           the first tick of the virtual clock, which seeds every random draw (default: 1)\n"
    "  --out DIR          the frames as 8-bit PNG files DIR/frame-NNNNNN.png (the folder is made)\n"
    "  --gif FILE         the frames as one animated GIF, looping, each frame shown K x 20 ms\n"
    "  --overlays         draw the display's name (as \"ShowName\" says) and the frame rate into the\n"
    "                     frames written, as the screen would show them (default: the picture alone)\n"
    "At least one of --out and --gif; both may be given. Each option takes one dash or two.\n";

// The folder appears twice, once through the environment variable and once as its usual default;
// the saver's text names the same pair, so the two need changing together.
constexpr const char* kListHelp =
    "usage: lumio list\n"
    "The saved displays, one a line, sorted; * marks the one \"Active\" names. A first run makes the\n"
    "factory displays in the displays folder ($XDG_DATA_HOME/lumio/Saved, ~/.local/share/lumio/Saved).\n";

// The bare percent sign in "100 %" is harmless only because printHelp writes this text with fputs.
// Used as a printf format, it would be read as the start of a conversion and would have to be
// doubled.
constexpr const char* kSettingsHelp =
    "usage: lumio settings [--scale FACTOR]\n"
    "The configuration pages (Choose Display, Edit Displays, Auxiliary Settings, Sound) in one window, with\n"
    "a live preview of the display being edited; OK keeps the options, Cancel puts back what the pages wrote.\n"
    "\n"
    "  --scale FACTOR     the window's size and text at FACTOR x 100 % (1 to 4, as 1.5 or 2)\n"
    "                     (default: GDK_SCALE, else the screen's dots per inch)\n"
    "Keys: Ctrl+PageDown and Ctrl+PageUp turn the pages; Tab, the arrows, Space and Escape move and act\n"
    "in the page shown.\n";

void printExitCodes(std::FILE* to) {
    std::fprintf(to,
                 "\nExit codes:\n"
                 "  0  done (also after SIGTERM, SIGINT or SIGHUP, or when the window it drew into went away)\n"
                 "  %d  bad arguments\n"
                 "  %d  no such display or display file\n"
                 "  %d  a damaged display file\n"
                 "  %d  a file could not be written\n"
                 "  %d  no screen to draw on (no X display, or the window to draw into does not exist)\n"
                 "  %d  the shared block with the sound publisher cannot be had\n"
                 "  %d  another display file is being tried out\n",
                 kExitUsage, kExitNoDisplay, kExitDamaged, kExitWrite, kExitNoVideo, kExitNoBlock, kExitBusy);
}

} // namespace

// Answers whether the word names a topic. On false `topic` keeps the value it had, so the caller
// must check the answer before using it. The comparison is exact and minds case: "render" is
// found, while "Render" and "help" are not.
bool helpTopicFor(std::string_view word, HelpTopic& topic) {
    // No word at all means the saver, the command that runs when none is named; "saver" is
    // accepted as its explicit name.
    if (word.empty() || word == "saver") topic = HelpTopic::Saver;
    else if (word == "render") topic = HelpTopic::Render;
    else if (word == "list") topic = HelpTopic::List;
    else if (word == "settings") topic = HelpTopic::Settings;
    else return false;
    return true;
}

// The stream is the caller's choice, so the same text can serve as requested output or go along
// with an error message.
void printHelp(HelpTopic topic, std::FILE* to) {
    std::fputs(topic == HelpTopic::Render     ? kRenderHelp
               : topic == HelpTopic::List     ? kListHelp
               : topic == HelpTopic::Settings ? kSettingsHelp
                                              : kSaverHelp,
               to);
    // The table begins with a newline and the texts end with one, which leaves exactly one blank
    // line between them.
    printExitCodes(to);
}

} // namespace lumio::app
